// The numeric and decimal editors: the same fields and rules, over ints or doubles.
#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyEditors.h"
#include "ui/properties/TarvoPropertyInner.h"

#include "common/ui/NumericInputFilters.h"

namespace
{
// Declared without a body, so NumberInner compiles just for the two number types specialised
// below.
template <class Number>
struct NumberTraits;

template <>
struct NumberTraits<int32_t>
{
    using Filter = JuceIntegerFilter;
    // JUCE reads the leading digits and gives 0 when there are none, so an emptied field commits
    // 0.
    static int32_t Read(const juce::String& text) { return text.getIntValue(); }
    static int32_t Get(const TarvoProperty& property) { return property.GetIntValue(); }
    static void Set(TarvoProperty& property, int32_t value) { property.SetIntValue(value); }
    static void SetSecond(TarvoProperty& property, int32_t value) { property.SetSecondIntValue(value); }
};

template <>
struct NumberTraits<double>
{
    using Filter = JuceDecimalFilter;
    static double Read(const juce::String& text) { return text.getDoubleValue(); }
    static double Get(const TarvoProperty& property) { return property.GetDecimalValue(); }
    static void Set(TarvoProperty& property, double value) { property.SetDecimalValue(value); }
    static void SetSecond(TarvoProperty& property, double value) { property.SetSecondDecimalValue(value); }
};

// The first field commits and notifies on every Return and focus loss; the second field (the
// upper bound of "Between") only writes the second value.
template <class Number>
class NumberInner : public TarvoPropertyInner, public juce::TextEditor::Listener
{
    using Traits = NumberTraits<Number>;

public:
    NumberInner(TarvoPropertyComponent& owner, bool withOperator) : TarvoPropertyInner(owner, withOperator)
    {
        SetUpField(field_, filter_);
        field_.setText(juce::String(Traits::Get(property_)), false);
        AddValueWidget(field_);
        if (withOperator)
        {
            // Created before the operator box, which takes the plain pointer to show and place
            // this field; without an operator the pointer passed is null.
            second_ = std::make_unique<juce::TextEditor>(juce::String());
            SetUpField(*second_, secondFilter_);
        }
        AddOperatorBoxIfWanted(TarvoOperatorKind::Number, second_.get());
        MarkSaved();
    }

    ~NumberInner() override
    {
        field_.removeListener(this);
        if (second_ != nullptr)
            second_->removeListener(this);
    }

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override { Entered(editor); }
    // Return followed by leaving the field commits twice, so whoever is notified can meet the same
    // value again.
    void textEditorFocusLost(juce::TextEditor& editor) override { Entered(editor); }

    void CommitValue() override { Traits::Set(property_, Traits::Read(field_.getText())); }
    // Compares texts, not numbers: "05" counts as a change from "5".
    bool IsModified() const override { return field_.getText() != saved_; }
    void MarkSaved() override { saved_ = field_.getText(); }
    void Revert() override
    {
        field_.setText(saved_, false);
        MarkSaved();
    }
    void SetValueText(const std::wstring& value, const std::wstring& secondValue) override
    {
        field_.setText(juce::String(value.c_str()), false);
        // Read from the field as CommitValue does, so a text set from outside and a typed entry
        // give the same number. CommitAndNotify is not called.
        Traits::Set(property_, Traits::Read(field_.getText()));
        if (second_ != nullptr)
        {
            second_->setText(juce::String(secondValue.c_str()), false);
            Traits::SetSecond(property_, Traits::Read(second_->getText()));
        }
        MarkSaved();
    }

private:
    void SetUpField(juce::TextEditor& field, typename Traits::Filter& filter)
    {
        // The false leaves ownership of the filter with this object; the editor keeps a bare
        // pointer to it.
        field.setInputFilter(&filter, false);
        field.addListener(this);
        MakeOutlineTransparent(field);
    }

    void Entered(juce::TextEditor& editor)
    {
        // Both editors report to this one listener and are told apart by address. When there is no
        // second field, second_.get() is null and cannot equal a live editor.
        if (&editor == &field_)
            CommitAndNotify();
        else if (&editor == second_.get())
            Traits::SetSecond(property_, Traits::Read(second_->getText()));
    }

    // The filters outlive the fields that use them.
    typename Traits::Filter filter_;
    // Members are destroyed in reverse order of declaration, so the filters have to stay above
    // both editors.
    typename Traits::Filter secondFilter_;
    juce::TextEditor field_{juce::String()};
    // Exists only in rows with an operator; test it before use.
    std::unique_ptr<juce::TextEditor> second_;
    // The field's text at the last save, not the parsed number, so reverting brings back the same
    // characters.
    juce::String saved_;
};
} // namespace

// Adds nothing to the template but the nested class name its owner needs; the constructor is
// inherited.
class TarvoNumericPropertyComponent::InternalWrapperComponent final : public NumberInner<int32_t>
{
    using NumberInner::NumberInner;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalWrapperComponent)
};

class TarvoDecimalPropertyComponent::InternalWrapperComponent final : public NumberInner<double>
{
    using NumberInner::NumberInner;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalWrapperComponent)
};

TarvoNumericPropertyComponent::TarvoNumericPropertyComponent(const TarvoProperty& property, bool withOperator)
    : TarvoPropertyComponent(property, kPropertyLabelHeight)
{
    // The base class is complete by now, so *this can be handed to the inner editor as its owner.
    SetInner(std::make_unique<InternalWrapperComponent>(*this, withOperator), kPropertyRowHeight);
}

TarvoDecimalPropertyComponent::TarvoDecimalPropertyComponent(const TarvoProperty& property, bool withOperator)
    : TarvoPropertyComponent(property, kPropertyLabelHeight)
{
    SetInner(std::make_unique<InternalWrapperComponent>(*this, withOperator), kPropertyRowHeight);
}
