/*
 * Edits a text property in a JUCE text field, with a single line for inline properties and several
 * lines otherwise. CommitValue() carries the field's text into the record, while saved_ keeps the
 * text that IsModified() compares with and Revert() puts back. The two are separate steps:
 * committing does not move saved_, so MarkSaved() has to follow once the text counts as saved.
 */
#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyEditors.h"
#include "ui/properties/TarvoPropertyInner.h"

#include "common/TextConversions.h"

namespace
{
// Room for a few lines of a multi-line field.
constexpr int kMultiLineHeight = 66;
} // namespace

// Commits and notifies on every Return of an inline field and on every focus loss, changed or not.
class TarvoTextPropertyComponent::InternalWrapperComponent final : public TarvoPropertyInner,
                                                                   public juce::TextEditor::Listener
{
public:
    InternalWrapperComponent(TarvoPropertyComponent& owner, bool withOperator)
        : TarvoPropertyInner(owner, withOperator)
    {
        if (!property_.IsInline())
        {
            field_.setMultiLine(true, true);
            // Return belongs to the text here, so such a field commits when it loses the focus.
            field_.setReturnKeyStartsNewLine(true);
        }
        field_.addListener(this);
        MakeOutlineTransparent(field_);
        field_.setText(juce::String(RecordText().c_str()), false);
        AddValueWidget(field_);
        AddOperatorBoxIfWanted(TarvoOperatorKind::Text, nullptr);
        // Runs after the text is set and reads it back from the field, so an untouched field does
        // not count as modified.
        MarkSaved();
    }

    // The destructor body runs while field_ still exists, so the listener can be taken off it.
    ~InternalWrapperComponent() override { field_.removeListener(this); }

    void textEditorReturnKeyPressed(juce::TextEditor&) override
    {
        if (property_.IsInline())
            CommitAndNotify();
    }
    void textEditorFocusLost(juce::TextEditor&) override { CommitAndNotify(); }

    void CommitValue() override
    {
        // The pointer belongs to a temporary string, so the text must be copied within this
        // statement.
        const std::wstring text = field_.getText().toWideCharPointer();
        if (property_.GetType() == TarvoPropertyType::Text)
            property_.SetTextValue(text);
        else if (property_.GetType() == TarvoPropertyType::Utf8Text)
            property_.SetNarrowValue(WideToUtf8(text));
    }
    bool IsModified() const override { return field_.getText() != saved_; }
    void MarkSaved() override { saved_ = field_.getText(); }
    void Revert() override
    {
        field_.setText(saved_, false);
        MarkSaved();
    }
    // A text has one value, so the second argument is ignored. The record is updated without a
    // notification.
    void SetValueText(const std::wstring& value, const std::wstring&) override
    {
        field_.setText(juce::String(value.c_str()), false);
        CommitValue();
        MarkSaved();
    }

private:
    // Mirrors CommitValue(): a type handled in one needs its counterpart in the other. Other types
    // show an empty field and are not written back.
    std::wstring RecordText() const
    {
        if (property_.GetType() == TarvoPropertyType::Text)
            return property_.GetTextValue();
        if (property_.GetType() == TarvoPropertyType::Utf8Text)
            return Utf8ToWide(property_.GetNarrowValue());
        return {};
    }

    juce::TextEditor field_{juce::String()};
    juce::String saved_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalWrapperComponent)
};

TarvoTextPropertyComponent::TarvoTextPropertyComponent(const TarvoProperty& property, bool withOperator)
    : TarvoPropertyComponent(property, kPropertyLabelHeight)
{
    SetInner(std::make_unique<InternalWrapperComponent>(*this, withOperator),
             property.IsInline() ? kPropertyRowHeight : kMultiLineHeight);
}
