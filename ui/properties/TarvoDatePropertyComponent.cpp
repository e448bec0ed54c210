/*
 * Lets the user edit a date in a property row through a calendar field. The stored text is parsed
 * into milliseconds for the field, and ShownDate turns the field's time back into text for
 * committing and for the comparison with the saved copy. A day picked in the calendar goes through
 * DateChanged to CommitAndNotify, while Revert and SetValueText change the field and then take a
 * new saved copy.
 */
#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyEditors.h"
#include "ui/properties/TarvoPropertyInner.h"

#include "common/DateUtils.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaJuceDateComponent.h"

namespace
{
// ParseDateToTime counts in seconds and the calendar field in milliseconds. The cast comes before
// the multiplication, so the product is formed in 64 bits: 86400 becomes 86400000.
juce::int64 MillisecondsOf(const std::string& isoDate)
{
    return static_cast<juce::int64>(ParseDateToTime(isoDate, true)) * 1000;
}
} // namespace

// The value is the date as "%Y-%m-%d"; choosing a day in the calendar commits and notifies.
class TarvoDatePropertyComponent::InternalWrapperComponent final : public TarvoPropertyInner,
                                                                   public NorlaJuceDateComponent::Listener
{
public:
    InternalWrapperComponent(TarvoPropertyComponent& owner, bool withOperator)
        : TarvoPropertyInner(owner, withOperator)
    {
        field_.SetDate(MillisecondsOf(property_.GetNarrowValue()));
        field_.setWantsKeyboardFocus(true);
        field_.AddListener(this);
        AddValueWidget(field_);
        AddOperatorBoxIfWanted(TarvoOperatorKind::DateOrColour, nullptr);
        // Taken from the field after it is filled, so a fresh row compares as unmodified.
        MarkSaved();
    }

    void DateChanged(NorlaJuceDateComponent&) override { CommitAndNotify(); }

    void CommitValue() override { property_.SetNarrowValue(ShownDate()); }
    bool IsModified() const override { return saved_ != ShownDate(); }
    void MarkSaved() override { saved_ = ShownDate(); }
    void Revert() override
    {
        field_.SetDate(MillisecondsOf(saved_));
        MarkSaved();
    }
    void SetValueText(const std::wstring& value, const std::wstring&) override
    {
        if (!value.empty())
            field_.SetDate(MillisecondsOf(WideToUtf8(value)));
        else
            field_.setText({}, juce::dontSendNotification); // the stored date stays
        MarkSaved();
    }

private:
    // The stored date in local time; empty when there is none, so no date is never written
    // as the first day of 1970.
    std::string ShownDate() const
    {
        if (field_.GetDate() == 0)
            return {};
        const juce::Time date(field_.GetDate());
        // juce::Time counts months from 0, so January comes as 0 and is written as 1.
        return FormatIsoDate(date.getYear(), date.getMonth() + 1, date.getDayOfMonth());
    }

    NorlaJuceDateComponent field_;
    std::string saved_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalWrapperComponent)
};

TarvoDatePropertyComponent::TarvoDatePropertyComponent(const TarvoProperty& property, bool withOperator)
    : TarvoPropertyComponent(property, kPropertyLabelHeight)
{
    SetInner(std::make_unique<InternalWrapperComponent>(*this, withOperator), kPropertyRowHeight);
}
