/*
 * Edits a value made of several ids joined with commas. The row keeps the id text in current_ and
 * shows the matching entry texts in a read-only field; its button runs a modal dialog with a tick
 * list. The dialog is built from the property's stored value and collects the ticked ids in
 * Validate; the row then takes that result over, refreshes its display and commits. IdsOf does the
 * splitting for both the display and the ticks.
 */
#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoMultiListDialog.h"
#include "ui/properties/TarvoPropertyInner.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "soap/lookups/TarvoGlobalData.h"

#include <fmt/format.h>

#include <typeinfo>

namespace
{
constexpr int kChooseButtonWidth = 20;

// The ids of a value, in its order; pieces that are no whole number are dropped.
std::vector<int32_t> IdsOf(const std::wstring& value)
{
    std::vector<int32_t> ids;
    // A piece that WideToInt refuses is skipped and the loop goes on, so "3,x,7" gives 3 and 7.
    // Repeated ids are kept.
    for (const std::wstring& piece : SplitWideByChars(value, L",", 1, true))
        try
        {
            ids.push_back(WideToInt(piece, "C"));
        }
        catch (const std::bad_cast&)
        {
        }
    return ids;
}

const std::map<int32_t, TarvoDefAuxDataListEntry>& EntriesOf(int32_t choiceListId)
{
    return TarvoGlobalData::Instance().GetDefAuxDataList(choiceListId);
}

// The entries' texts of the ids, joined with ","; ids without entry are left out.
juce::String DisplayTextOf(const std::wstring& value, int32_t choiceListId)
{
    // Follows the order of the value, not that of the list: with texts A for 1 and B for 2,
    // "2,9,1" shows as "B,A" when 9 has no entry.
    const auto& entries = EntriesOf(choiceListId);
    std::wstring text;
    for (int32_t id : IdsOf(value))
        if (const auto found = entries.find(id); found != entries.end())
        {
            if (!text.empty())
                text += L",";
            text += found->second.text;
        }
    return juce::String(text.c_str());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Dialog

TarvoMultiListPropertyComponent::InternalMultiListDialog::InternalMultiListDialog(int32_t choiceListId,
                                                                                  const std::wstring& value)
    : NorlaJuceDialogComponent(3), selectAll_(juce::String(TranslateText(L"Select All").c_str())),
      deselectAll_(juce::String(TranslateText(L"Deselect All").c_str())), list_("lbMultiList", &model_)
{
    GetOkButton()->setComponentID("ok");
    GetCancelButton()->setComponentID("cancel");
    selectAll_.setComponentID("selectAll");
    deselectAll_.setComponentID("deselectAll");
    list_.setComponentID("lbMultiList");
    model_.SetOwnerDialog(this);
    selectAll_.addListener(this);
    deselectAll_.addListener(this);
    list_.setOutlineThickness(1);
    // An entry left out here has no row, so its id cannot be ticked and drops out of the value
    // once OK is confirmed. The rows have to exist before the loop below ticks them by id.
    for (const auto& [id, entry] : EntriesOf(choiceListId))
        if (!entry.text.empty())
            model_.AddItem(juce::String(entry.text.c_str()), id, 0, false);
    for (int32_t id : IdsOf(value))
        model_.SetCheckedByKey(true, id, 0);
    addAndMakeVisible(selectAll_);
    addAndMakeVisible(deselectAll_);
    addAndMakeVisible(list_);
    list_.updateContent();
    // Comes last because the size change calls resized(), which places the children added above.
    setSize(395, 285);
}

TarvoMultiListPropertyComponent::InternalMultiListDialog::~InternalMultiListDialog()
{
    selectAll_.removeListener(this);
    deselectAll_.removeListener(this);
}

void TarvoMultiListPropertyComponent::InternalMultiListDialog::resized()
{
    NorlaJuceDialogComponent::resized();
    list_.setBounds(GetContentBounds());
    const juce::Rectangle<int> strip = GetButtonAreaBounds();
    // Both buttons give way in a narrow strip. With 150 pixels and a button width of 80 the first
    // gets 80, the gap 10 and the second the remaining 60; in a strip of 70 the first takes
    // everything and the second shrinks to 0.
    const int first = std::min(strip.getWidth(), GetButtonWidth());
    const int gap = std::min(10, strip.getWidth() - first);
    selectAll_.setBounds(strip.getX(), strip.getY(), first, strip.getHeight());
    deselectAll_.setBounds(strip.getX() + first + gap, strip.getY(),
                           std::min(strip.getWidth() - first - gap, GetButtonWidth()), strip.getHeight());
}

void TarvoMultiListPropertyComponent::InternalMultiListDialog::TickAll(bool checked)
{
    for (int row = 0; row < model_.getNumRows(); ++row)
        model_.SetChecked(row, checked);
    // The list box does not watch its model, so the changed ticks need an explicit refresh.
    list_.updateContent();
    list_.repaint();
}

void TarvoMultiListPropertyComponent::InternalMultiListDialog::buttonClicked(juce::Button* button)
{
    if (button == &selectAll_)
        TickAll(true);
    else if (button == &deselectAll_)
        TickAll(false);
    else
        NorlaJuceDialogComponent::buttonClicked(button);
}

bool TarvoMultiListPropertyComponent::InternalMultiListDialog::Validate()
{
    // Cleared first, because a repeated OK would otherwise append to the earlier ids. Ticked rows
    // with the ids 4 and 12 give "4,12"; no ticks give an empty text, which is accepted as well.
    result_.clear();
    for (int row = 0; row < model_.getNumRows(); ++row)
    {
        int id = 0;
        if (!model_.IsChecked(row, &id))
            continue;
        if (!result_.empty())
            result_ += L",";
        result_ += Utf8ToWide(fmt::format("{:d}", id));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Row

// The value is the chosen ids joined with ","; confirming the dialog commits and notifies.
class TarvoMultiListPropertyComponent::InternalWrapperComponent final : public TarvoPropertyInner,
                                                                        public juce::Button::Listener
{
public:
    // saved_ is initialised from current_, which works because current_ is declared before it.
    InternalWrapperComponent(TarvoPropertyComponent& owner, bool withOperator)
        : TarvoPropertyInner(owner, withOperator), current_(property_.GetTextValue()), saved_(current_)
    {
        display_.setReadOnly(true);
        MakeOutlineTransparent(display_);
        AddValueWidget(display_);
        // The dialog follows the record's editability: a read-only value is not changed there.
        choose_.setComponentID(TarvoPropertyComponent::WidgetId(property_, "choose"));
        choose_.setEnabled(property_.IsEditable());
        choose_.addListener(this);
        addAndMakeVisible(choose_);
        AddOperatorBoxIfWanted(TarvoOperatorKind::Text, nullptr);
        ShowTexts();
    }

    ~InternalWrapperComponent() override { choose_.removeListener(this); }

    void resized() override
    {
        display_.setBounds(0, 0, getWidth() - kChooseButtonWidth, getHeight());
        choose_.setBounds(getWidth() - kChooseButtonWidth, 0, kChooseButtonWidth, getHeight());
        if (auto* box = GetOperatorBox())
            box->resized();
        // The operator box can stretch the value field to the right edge of the row. In a row 300
        // wide the field then ends at 300 while the button starts at 280, so the button is raised
        // to stay clickable.
        choose_.toFront(false);
    }

    void buttonClicked(juce::Button*) override
    {
        InternalMultiListDialog dialog(property_.GetChoiceListId(), property_.GetTextValue());
        // The row can be deleted while the modal dialog runs. The safe pointer turns null then,
        // and it is tested before a member is touched again; the dialog itself lives on this stack
        // frame.
        juce::Component::SafePointer<InternalWrapperComponent> self(this);
        const int result = RunDialog(dialog, property_.GetLabel());
        if (self == nullptr || result != 1)
            return;
        current_ = dialog.GetResult();
        ShowTexts();
        CommitAndNotify();
    }

    void CommitValue() override { property_.SetTextValue(current_); }
    bool IsModified() const override { return current_ != saved_; }
    void MarkSaved() override { saved_ = current_; }
    void Revert() override
    {
        current_ = saved_;
        ShowTexts();
    }
    void SetValueText(const std::wstring& value, const std::wstring&) override
    {
        // Kept as given, including ids the display leaves out, so they survive until a dialog
        // result replaces the text.
        current_ = value;
        ShowTexts();
        CommitValue();
        MarkSaved();
    }

private:
    // The shown texts cannot be turned back into ids, so the value is read from current_ and not
    // from the field.
    void ShowTexts() { display_.setText(DisplayTextOf(current_, property_.GetChoiceListId()), false); }

    juce::TextEditor display_{juce::String()};
    juce::TextButton choose_{"..."};
    std::wstring current_;
    std::wstring saved_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalWrapperComponent)
};

TarvoMultiListPropertyComponent::TarvoMultiListPropertyComponent(const TarvoProperty& property,
                                                                 bool withOperator)
    : TarvoPropertyComponent(property, kPropertyLabelHeight)
{
    SetInner(std::make_unique<InternalWrapperComponent>(*this, withOperator), kPropertyRowHeight);
}
