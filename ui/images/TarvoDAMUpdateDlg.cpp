/*
 * Builds two radio groups, scope and image type, from one table and keeps each choice in a field
 * as the user clicks, so the getters can be read after the dialog closes. Ok and Cancel do not
 * touch these fields; they only report 1 or 0 to the owner.
 */
#include "ui/images/TarvoDAMUpdateDlg.h"

#include "common/ui/Translated.h"

namespace
{
constexpr int kWidth = 445;
constexpr int kHeight = 160;
// All the radio buttons share one parent, so only different, non-zero group ids keep a scope click
// from clearing the image type.
constexpr int kScopeGroup = 1;
constexpr int kTypeGroup = 2;
} // namespace

TarvoDAMUpdateDlg::TarvoDAMUpdateDlg() : NorlaJuceDialogComponent(0)
{
    setComponentID("damUpdateDialog");
    resources_.setText(Translated(L"Resources to update"));
    types_.setText(Translated(L"Image type"));
    const struct
    {
        juce::ToggleButton& button;
        const wchar_t* text;
        const char* id;
        int group;
        int32_t* choice;
        int32_t value;
    } radios[] = {
        {allItems_, L"All document items", "allDocumentItems", kScopeGroup, &scope_, kAllItems},
        {selectedItems_, L"Selected items", "selectedItems", kScopeGroup, &scope_, kSelection},
        {linksPanel_, L"Selection in links panel", "linksPanelSelection", kScopeGroup, &scope_, kLinksPanel},
        {allTypes_, L"All types", "allTypes", kTypeGroup, &imageType_, kAllTypes},
        {epsImages_, L"EPS images", "epsImages", kTypeGroup, &imageType_, kEPSImages},
    };
    for (const auto& radio : radios)
    {
        radio.button.setButtonText(Translated(radio.text));
        radio.button.setComponentID(radio.id);
        radio.button.setRadioGroupId(radio.group);
        // The captures refer to members of the dialog and not to the local table, so they stay
        // valid after the constructor returns.
        radio.button.onClick = [&button = radio.button, choice = radio.choice, value = radio.value]
        {
            // A button being switched off must not write its value over the new choice.
            if (button.getToggleState())
                *choice = value;
        };
        addAndMakeVisible(radio.button);
    }
    // Set silently, so these two must match the initial values of scope_ and imageType_.
    allItems_.setToggleState(true, juce::dontSendNotification);
    allTypes_.setToggleState(true, juce::dontSendNotification);
    cancel_.setButtonText(Translated(L"Cancel"));
    cancel_.setComponentID("cancel");
    ok_.setButtonText(Translated(L"Ok"));
    ok_.setComponentID("ok");
    for (juce::TextButton* button : {&cancel_, &ok_})
    {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    addAndMakeVisible(resources_);
    addAndMakeVisible(types_);
    // The group frames were added last and would otherwise lie on top of the radio buttons.
    resources_.toBack();
    types_.toBack();
    setSize(kWidth, kHeight);
}

TarvoDAMUpdateDlg::~TarvoDAMUpdateDlg() = default;

void TarvoDAMUpdateDlg::resized()
{
    resources_.setBounds(15, 15, 200, 90);
    allItems_.setBounds(20, 35, 180, 22);
    selectedItems_.setBounds(20, 55, 180, 22);
    linksPanel_.setBounds(20, 75, 180, 22);
    types_.setBounds(230, 15, 200, 90);
    allTypes_.setBounds(235, 35, 180, 22);
    epsImages_.setBounds(235, 55, 180, 22);
    cancel_.setBounds(350, 125, 80, 20);
    ok_.setBounds(245, 125, 80, 20);
}

void TarvoDAMUpdateDlg::buttonClicked(juce::Button* button)
{
    // Without an owner there is nobody to take the result, and the click is ignored.
    if (GetOwner() == nullptr)
        return;
    if (button == &cancel_)
        GetOwner()->OnDialogResult(0);
    else if (button == &ok_)
        GetOwner()->OnDialogResult(1);
}
