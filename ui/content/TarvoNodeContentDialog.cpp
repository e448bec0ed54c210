/*
 * Lets the user edit a text in a multi-line field under a label with the node's name. The
 * constructor puts the given text in the editor, and GetText returns whatever the editor holds
 * when it is called.
 */
#include "ui/content/TarvoNodeContentDialog.h"

#include "common/MessageCatalog.h"

TarvoNodeContentDialog::TarvoNodeContentDialog(const std::wstring& nodeName, const std::wstring& text)
    : NorlaJuceDialogComponent(3)
{
    label_.setText(juce::String(TranslateText(L"Content of :").c_str()) + juce::String(nodeName.c_str()),
                   juce::dontSendNotification);
    editor_.setMultiLine(true, true);
    // Return must insert a line break here, since the text may have several lines.
    editor_.setReturnKeyStartsNewLine(true);
    SetText(text);
    addAndMakeVisible(label_);
    addAndMakeVisible(editor_);
    layout_.flexDirection = juce::FlexBox::Direction::column;
    layout_.items.add(juce::FlexItem(label_).withHeight(static_cast<float>(GetButtonHeight())));
    layout_.items.add(juce::FlexItem(editor_).withFlex(1.0f));
    // Triggers resized, so the flex items must be in layout_ by now.
    setSize(440, 330);
}

void TarvoNodeContentDialog::SetText(const std::wstring& text)
{
    editor_.setText(juce::String(text.c_str()), false);
}

std::wstring TarvoNodeContentDialog::GetText() const
{
    // The wide pointer belongs to a temporary string; the returned wstring copies the characters
    // before that string is destroyed.
    return editor_.getText().toWideCharPointer();
}

void TarvoNodeContentDialog::resized()
{
    layout_.performLayout(GetContentBounds());
    NorlaJuceDialogComponent::resized();
}
