/*
 * Edits a property whose value is an id picked from a combo box. The items come from the
 * property's own choices if it has some, otherwise from the global list named by its choice list
 * id. Show and CurrentValue translate between property ids and box ids in opposite directions;
 * commit, revert and comparison go through them, so the offset for own choices stays out of the
 * stored value.
 */
#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyEditors.h"
#include "ui/properties/TarvoPropertyInner.h"

#include "common/TextConversions.h"
#include "soap/lookups/TarvoGlobalData.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace
{
// Own choices may have the id 0 or below, which a combo box cannot hold.
constexpr int kOwnChoiceOffset = 3;

// JUCE's combo box does not accept an item with empty text, so a single space stands in and the
// entry stays choosable.
juce::String Shown(const std::wstring& text)
{
    return text.empty() ? juce::String(" ") : juce::String(text.c_str());
}
} // namespace

// The value is the chosen id (0 for none); choosing in the box commits and notifies.
class TarvoListPropertyComponent::InternalWrapperComponent final : public TarvoPropertyInner,
                                                                   public juce::ComboBox::Listener
{
public:
    InternalWrapperComponent(TarvoPropertyComponent& owner, bool withOperator)
        : TarvoPropertyInner(owner, withOperator), ownChoices_(!property_.GetChoices().empty())
    {
        box_.setEditableText(false);
        MakeOutlineTransparent(box_);
        // The items have to be there before Show, which can select an id only among existing ones.
        AddItems();
        Show(property_.GetIntValue());
        box_.addListener(this);
        AddValueWidget(box_);
        AddOperatorBoxIfWanted(TarvoOperatorKind::List, nullptr);
        saved_ = CurrentValue();
    }

    ~InternalWrapperComponent() override { box_.removeListener(this); }

    void comboBoxChanged(juce::ComboBox*) override { CommitAndNotify(); }

    void CommitValue() override { property_.SetIntValue(CurrentValue()); }
    bool IsModified() const override { return CurrentValue() != saved_; }
    void MarkSaved() override { saved_ = CurrentValue(); }
    void Revert() override
    {
        Show(saved_);
        MarkSaved();
    }
    // A number is shown as the chosen id; other texts change nothing; empty clears the choice.
    void SetValueText(const std::wstring& value, const std::wstring&) override
    {
        if (value.empty())
            box_.setSelectedId(0, juce::dontSendNotification);
        else
            try
            {
                Show(WideToInt(value, "C"));
            }
            catch (const std::bad_cast&)
            {
            }
        // Runs after a rejected text too and then writes the id still shown. CommitAndNotify is
        // not used, so a value set from outside is stored without a notification from here.
        property_.SetIntValue(CurrentValue());
        saved_ = CurrentValue();
    }

private:
    void AddItems()
    {
        if (ownChoices_)
        {
            // With the offset of 3 an own id of -2 is held as 1 and 0 as 3. The box keeps 0 for no
            // selection, so own ids have to be above -3.
            for (const TarvoPropertyChoice& choice : property_.GetChoices())
                box_.addItem(Shown(choice.Text), choice.Id + kOwnChoiceOffset);
            return;
        }
        std::vector<TarvoDefAuxDataListEntry> entries;
        for (const auto& [id, entry] :
             TarvoGlobalData::Instance().GetDefAuxDataList(property_.GetChoiceListId()))
            entries.push_back(entry);
        // The list is walked in id order; the stable sort keeps that order between entries with
        // the same text.
        if (property_.GetSortChoices())
            std::stable_sort(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.text < b.text; });
        for (const TarvoDefAuxDataListEntry& entry : entries)
            box_.addItem(Shown(entry.text), entry.id);
    }

    // An id that is not among the items shows no choice.
    void Show(int32_t id)
    {
        box_.setSelectedId(ownChoices_ ? id + kOwnChoiceOffset : id, juce::dontSendNotification);
    }

    int32_t CurrentValue() const
    {
        const int selected = box_.getSelectedId();
        // A held 8 is read back as own id 5. No selection stays 0 and is not shifted, since it
        // would otherwise read as -3.
        return ownChoices_ && selected != 0 ? selected - kOwnChoiceOffset : selected;
    }

    const bool ownChoices_;
    juce::ComboBox box_{juce::String()};
    int32_t saved_ = 0;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalWrapperComponent)
};

TarvoListPropertyComponent::TarvoListPropertyComponent(const TarvoProperty& property, bool withOperator)
    : TarvoPropertyComponent(property, kPropertyLabelHeight)
{
    SetInner(std::make_unique<InternalWrapperComponent>(*this, withOperator), kPropertyRowHeight);
}
