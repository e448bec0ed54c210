/*
 * Edits a boolean property with a tick box. The toggle holds the value on screen, property_ the
 * value stored, and saved_ the state that IsModified compares with and Revert brings back. A click
 * commits the toggle to the property and notifies, whereas a value set as text goes through Show,
 * which writes both without a click.
 */
#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyEditors.h"
#include "ui/properties/TarvoPropertyInner.h"

#include "common/TextConversions.h"

#include <typeinfo>

// A click commits the tick and notifies.
class TarvoBooleanPropertyComponent::InternalWrapperComponent final : public TarvoPropertyInner,
                                                                      public juce::Button::Listener
{
public:
    InternalWrapperComponent(TarvoPropertyComponent& owner, bool withOperator)
        : TarvoPropertyInner(owner, withOperator)
    {
        // The first value is set before the listener is added and without notification, so
        // building the editor commits nothing.
        toggle_.setToggleState(property_.GetBoolValue(), juce::dontSendNotification);
        toggle_.addListener(this);
        AddValueWidget(toggle_);
        AddOperatorBoxIfWanted(TarvoOperatorKind::Boolean, nullptr);
        // Has to follow setting the toggle: saved_ starts as false, so a property that is true
        // would otherwise look modified at once.
        MarkSaved();
    }

    ~InternalWrapperComponent() override { toggle_.removeListener(this); }

    void buttonClicked(juce::Button*) override { CommitAndNotify(); }

    void CommitValue() override { property_.SetBoolValue(toggle_.getToggleState()); }
    bool IsModified() const override { return toggle_.getToggleState() != saved_; }
    void MarkSaved() override { saved_ = toggle_.getToggleState(); }
    void Revert() override
    {
        toggle_.setToggleState(saved_, juce::dontSendNotification);
        MarkSaved();
    }
    // "1" or "0" (white space around allowed); other texts change nothing, an empty one is false.
    void SetValueText(const std::wstring& value, const std::wstring&) override
    {
        if (value.empty())
            Show(false);
        else
            try
            {
                const int32_t number = WideToInt(value, "C");
                if (number == 0 || number == 1)
                    Show(number == 1);
            }
            catch (const std::bad_cast&)
            {
            }
        // Whatever is shown now becomes the saved state, also when the text was not understood and
        // changed nothing.
        MarkSaved();
    }

private:
    void Show(bool value)
    {
        // Without notification, so a value set by code does not come back through buttonClicked as
        // if the user had clicked.
        toggle_.setToggleState(value, juce::dontSendNotification);
        property_.SetBoolValue(value);
    }

    juce::ToggleButton toggle_;
    bool saved_ = false;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalWrapperComponent)
};

TarvoBooleanPropertyComponent::TarvoBooleanPropertyComponent(const TarvoProperty& property, bool withOperator)
    : TarvoPropertyComponent(property, kPropertyLabelHeight)
{
    SetInner(std::make_unique<InternalWrapperComponent>(*this, withOperator), kPropertyRowHeight);
}
