/*
 * Turns the editors of the current object kind into filter lines, runs the kind's query into the
 * items list and tells the listeners. SetObjectProperty rebuilds the editors, loads the saved
 * filters and then restores the remembered status, in that order, since each step needs the one
 * before. Choosing a saved filter fills the editors and applies them, while the Apply button uses
 * them as they stand and drops the choice. chosenFilterId_ is the filter picked here or restored,
 * 0 for none; currentFilterId_ is the one the server marked and serves only as a fallback.
 */
#include "ui/filters/TarvoObjectFilterComponent.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/TarvoColourId.h"
#include "common/ui/Translated.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/filters/TarvoChoiseFilterNameDialog.h"
#include "ui/properties/objects/TarvoObjectProperty.h"
#include "ui/views/NorlaItemsList.h"
#include "ui/views/TarvoDisplayStatusManager.h"

#include <fmt/format.h>

namespace
{
// Must equal the filter manager's constant, which skips the same editors when saving and writes
// this value into editors without a line.
constexpr int kUnused = 19;
} // namespace

TarvoObjectFilterComponent::TarvoObjectFilterComponent(NorlaItemsList& itemsList)
    : TarvoComponentStatus(this), itemsList_(itemsList), store_(std::make_unique<FilterManager>()),
      panel_(std::make_unique<TarvoPropertyPanel>()), apply_(std::make_unique<juce::TextButton>()),
      save_(std::make_unique<juce::TextButton>()), remove_(std::make_unique<juce::TextButton>()),
      combo_(std::make_unique<juce::ComboBox>("filterscombo"))
{
    UpdateComponentId();
    addAndMakeVisible(*panel_);
    apply_->setButtonText(Translated(L"Apply Filter"));
    apply_->setComponentID("applyFilter");
    apply_->addListener(this);
    addAndMakeVisible(*apply_);
    save_->setButtonText(Translated(L"G"));
    save_->setTooltip(Translated(L"Save the current values in the database."));
    save_->setComponentID("saveFilter");
    save_->addListener(this);
    addAndMakeVisible(*save_);
    remove_->setButtonText(Translated(L"D"));
    remove_->setTooltip(Translated(L"Remove the filter that is selected in the combobox."));
    remove_->setComponentID("removeFilter");
    remove_->addListener(this);
    addAndMakeVisible(*remove_);
    combo_->setTooltip(Translated(L"Filters available to apply."));
    combo_->setComponentID("filterscombo");
    combo_->addListener(this);
    addAndMakeVisible(*combo_);
    setSize(600, 400);
}

TarvoObjectFilterComponent::~TarvoObjectFilterComponent()
{
    // Saved here unless the plug-in's shutdown already did.
    if (persistence_ && TarvoDisplayStatusManager::Instance().Unregister(this))
        TarvoDisplayStatusManager::Instance().SaveStatus(*this);
    // The parts go only after the status is saved, because GetStatus may still save a default
    // filter from the editors through the store.
    combo_->removeListener(this);
    combo_.reset();
    remove_.reset();
    save_.reset();
    apply_.reset();
    panel_.reset();
    store_.reset();
}

void TarvoObjectFilterComponent::UpdateComponentId()
{
    // Kind 7, for example, gives ObjectFilterComponent(7).
    setComponentID(objectProperty_ != nullptr
                       ? juce::String(fmt::format("ObjectFilterComponent({:d})", objectProperty_->GetKind()))
                       : juce::String("ObjectFilterComponent"));
}

void TarvoObjectFilterComponent::SetObjectProperty(const TarvoObjectProperty* objectProperty)
{
    // Must run before objectProperty_ changes: GetStatus may save the editors' values as a default
    // filter, and they still belong to the old kind.
    if (objectProperty_ != nullptr && persistence_)
        TarvoDisplayStatusManager::Instance().SaveStatus(*this);
    itemsList_.Clear();
    objectProperty_ = objectProperty;
    if (objectProperty_ != nullptr)
    {
        BuildEditors();
        // The store and the combo must be filled before LoadStatus below, as SetStatus looks for
        // the remembered filter among the combo's items.
        currentFilterId_ = store_->Load(TarvoLoginData::Instance().GetUserId(), objectProperty_->GetKind());
        store_->FillCombo(*combo_);
    }
    UpdateComponentId();
    if (persistence_)
        TarvoDisplayStatusManager::Instance().LoadStatus(*this);
}

void TarvoObjectFilterComponent::BuildEditors()
{
    // The panel takes ownership of the editors while editors_ keeps plain pointers to them, so
    // both are emptied together.
    panel_->Clear();
    editors_.clear();
    std::vector<std::unique_ptr<TarvoPropertyComponent>> made;
    // A property for which no editor can be made is left out and cannot be filtered on.
    for (const TarvoProperty& property : objectProperty_->GetFilterProperties())
        if (std::unique_ptr<TarvoPropertyComponent> editor = CreatePropertyComponent(property, true))
        {
            editors_.push_back(editor.get());
            made.push_back(std::move(editor));
        }
    panel_->AddSection(std::move(made));
}

void TarvoObjectFilterComponent::ApplyFilter()
{
    if (objectProperty_ == nullptr)
        return;
    // Set again below as soon as one editor is in use, so it stays false when the query runs
    // without conditions.
    filterActive_ = false;
    std::vector<TarvoFilterLine> lines;
    for (TarvoPropertyComponent* editor : editors_)
    {
        // A value still being typed counts as entered.
        editor->CommitValue();
        if (editor->GetOperator() == kUnused)
            continue;
        const TarvoProperty& property = editor->GetProperty();
        lines.push_back({property.GetAuxFieldId(), editor->GetOperator(), property.GetKey(),
                         property.GetValueText(), property.GetSecondValueText(), property.IsAuxData(),
                         property.GetType()});
        filterActive_ = true;
    }
    objectProperty_->ApplyFilter(lines, itemsList_);
    itemsList_.Refresh();
    // A listener may delete this component or change its property. The local copy gives every
    // listener the same pointer, and the checker ends the loop once the component is gone.
    const auto* applied = objectProperty_;
    juce::Component::BailOutChecker checker(this);
    listeners_.callChecked(checker, [applied](Listener& listener) { listener.FilterApplied(applied); });
}

void TarvoObjectFilterComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(TarvoColourId::WidgetBackground));
}

void TarvoObjectFilterComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // At 600 by 400 the panel is 584 by 352 and the button row starts at y 368. Apply ends at 128,
    // save starts at 534 and remove at 567.
    panel_->setBounds(8, 8, w - 16, h - 48);
    const int y = h - 32;
    apply_->setBounds(8, y, 120, 24);
    remove_->setBounds(w - 33, y, 25, 24);
    save_->setBounds(remove_->getX() - 33, y, 25, 24);
    // The 144 is the combo's left edge, 136, plus a gap of 8: with save at 534 the combo is 390
    // wide and ends at 526.
    combo_->setBounds(apply_->getRight() + 8, y, save_->getX() - 144, 24);
}

void TarvoObjectFilterComponent::buttonClicked(juce::Button* button)
{
    TellingFailure("A button of the filters",
                   [this, button]
                   {
                       if (button == apply_.get())
                       {
                           if (objectProperty_ == nullptr)
                               return;
                           // Cleared silently, as the values now applied are the editors' own.
                           // With the choice at 0, GetStatus stores them as the default filter.
                           combo_->setSelectedId(0, juce::dontSendNotification);
                           chosenFilterId_ = 0;
                           ApplyFilter();
                       }
                       else if (button == save_.get())
                           SaveFilter(false);
                       else if (button == remove_.get())
                           DeleteSelectedFilter();
                   });
}

void TarvoObjectFilterComponent::comboBoxChanged(juce::ComboBox* box)
{
    // Refilling the combo clears its selection and notifies too; id 0 is that case and must not
    // touch the editors.
    if (box != combo_.get() || combo_->getSelectedId() == 0)
        return;
    chosenFilterId_ = combo_->getSelectedId();
    TellingFailure("A filter's choice",
                   [this]
                   {
                       store_->LoadIntoEditors(chosenFilterId_, editors_);
                       ApplyFilter();
                   });
}

// The default filter takes the kind's display name without asking; otherwise the dialog suggests
// the combo's current text. Cancelling leaves the name empty, which ends the save.
void TarvoObjectFilterComponent::SaveFilter(bool asDefault)
{
    if (objectProperty_ == nullptr)
        return;
    std::wstring name;
    if (asDefault)
        name = objectProperty_->GetDisplayName();
    else
    {
        TarvoChoiseFilterNameDialog dialog(combo_->getText().toWideCharPointer());
        if (RunDialog(dialog, TranslateText(L"Enter filter name"), false) == 1)
            name = dialog.GetName();
    }
    if (name.empty())
        return;
    // The store reads the properties, not the editors' text, so a value still being typed must be
    // committed first.
    for (TarvoPropertyComponent* editor : editors_)
        editor->CommitValue();
    const int32_t id = store_->Save(asDefault, name, TarvoLoginData::Instance().GetUserId(),
                                    objectProperty_->GetKind(), editors_);
    // Default filters are not listed in the combo, so saving one needs no refill.
    if (!asDefault && id != 0)
    {
        store_->FillCombo(*combo_);
        // The notification reaches comboBoxChanged later, which makes the saved filter the chosen
        // one and applies it.
        combo_->setSelectedId(id, juce::sendNotificationAsync);
    }
}

void TarvoObjectFilterComponent::DeleteSelectedFilter()
{
    if (objectProperty_ == nullptr)
        return;
    const int id = combo_->getSelectedId();
    if (combo_->getSelectedItemIndex() == -1)
    {
        ShowMessage(3, Translated(L"Tarvo"),
                    Translated(L"You should at least have a selected filter to remove."));
        return;
    }
    if (AskYesNo(3, Translated(L"Tarvo"),
                 Translated(L"Are you sure you want to delete the selected filter.")) == 1)
    {
        // The store drops the filter only if the server call succeeds, so after a failure the
        // refilled combo lists it again.
        store_->Delete(id);
        store_->FillCombo(*combo_);
    }
}

// Enabling registers the component and restores its status at once. Disabling only unregisters it,
// without saving.
void TarvoObjectFilterComponent::SetStatusEnabled(bool enabled)
{
    persistence_ = enabled;
    if (!enabled)
    {
        TarvoDisplayStatusManager::Instance().Unregister(this);
        return;
    }
    TarvoDisplayStatusManager::Instance().Register(this);
    TarvoDisplayStatusManager::Instance().LoadStatus(*this);
}

void TarvoObjectFilterComponent::SetStatusOwner(juce::Component* owner)
{
    SetSubstituteAncestor(owner);
}

// Not a plain read: with no filter chosen it saves through the server and updates the store, hence
// the cast. Without an object property SaveFilter returns at once and only the text is built.
std::wstring TarvoObjectFilterComponent::GetStatus() const
{
    // With no saved filter chosen, the values in use become the kind's default filter.
    if (chosenFilterId_ == 0)
        const_cast<TarvoObjectFilterComponent*>(this)->SaveFilter(true);
    juce::XmlElement element("OBJECTFILTERCOMPONENT");
    element.setAttribute("currentFilter", chosenFilterId_);
    return element.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()).toWideCharPointer();
}

void TarvoObjectFilterComponent::SetStatus(const std::wstring& status)
{
    // Text that does not parse gives null; like a foreign tag, it leaves the editors and the
    // choice as they are.
    const std::unique_ptr<juce::XmlElement> element = juce::parseXML(juce::String(status.c_str()));
    if (element == nullptr || !element->hasTagName("OBJECTFILTERCOMPONENT"))
        return;
    const int chosen = element->getIntAttribute("currentFilter", 0);
    if (chosen != 0)
    {
        chosenFilterId_ = chosen;
        // Silent, because the filter is applied directly below and a notification would apply it a
        // second time.
        combo_->setSelectedId(chosen, juce::dontSendNotification);
        // The combo reports 0 for an id it does not list. If filter 12 was remembered but has been
        // deleted, 0 differs from 12 and the fallback below runs.
        if (combo_->getSelectedId() == chosen)
        {
            store_->LoadIntoEditors(chosen, editors_);
            ApplyFilter();
            return;
        }
    }
    // The remembered filter is gone (or none was chosen): the server's current one fills the
    // editors, not applied.
    chosenFilterId_ = 0;
    if (currentFilterId_ != 0)
        store_->LoadIntoEditors(currentFilterId_, editors_);
}
