#include "ui/properties/objects/TarvoPropertyItemPanel.h"

#include "soap/Commands/SCSetProperty.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/bindings/SoapItemTypes.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/records/QueryRecords.h"
#include "ui/items/TarvoItem.h"
#include "ui/items/TarvoUpdateManager.h"
#include "ui/properties/objects/TarvoObjectPropertyMgr.h"

#include <memory>

namespace
{
// The property's value at position 3, as its type travels.
void SetValue(SCSetProperty& command, const TarvoProperty& property)
{
    if (property.IsAuxData())
    {
        SDPropAuxData record;
        record.Set(SDPropAuxData::DefinitionId, property.GetAuxFieldId());
        const std::unique_ptr<xsd__anyType> value(property.ToWireValue());
        if (value != nullptr)
            record.Set(SDPropAuxData::Value, value.get());
        command.Set(SCSetProperty::AuxDataValue, record);
        return;
    }
    switch (property.GetType())
    {
    case TarvoPropertyType::Integer:
    case TarvoPropertyType::List:
    case TarvoPropertyType::Colour:
        command.Set(SCSetProperty::IntValue, property.GetIntValue());
        break;
    case TarvoPropertyType::Boolean:
        command.Set(SCSetProperty::IntValue, property.GetBoolValue() ? 1 : 0);
        break;
    case TarvoPropertyType::Decimal:
        command.Set(SCSetProperty::DecimalValue, property.GetDecimalValue());
        break;
    case TarvoPropertyType::Date:
        command.Set(SCSetProperty::DateValue, property.GetNarrowValue());
        break;
    default:
        command.Set(SCSetProperty::TextValue, property.GetValueText());
        break;
    }
}
} // namespace

TarvoPropertyItemPanel::TarvoPropertyItemPanel() = default;

TarvoPropertyItemPanel::~TarvoPropertyItemPanel()
{
    DropDeferred();
    ReleaseItems();
}

void TarvoPropertyItemPanel::ReleaseItems()
{
    TarvoItem::ReleaseItems(items_);
    items_.clear();
}

void TarvoPropertyItemPanel::SetItem(TarvoItem* item)
{
    SetItems(item != nullptr ? std::vector<TarvoItem*>{item} : std::vector<TarvoItem*>());
}

void TarvoPropertyItemPanel::SetItems(const std::vector<TarvoItem*>& items)
{
    if (saving_)
    {
        Defer(items);
        return;
    }
    // Copied and retained before the pending edits go out: the save refreshes the lists, which
    // may change or let go of what the caller handed over.
    const std::vector<TarvoItem*> next = items;
    TarvoItem::RetainItems(next);
    const juce::Component::SafePointer<TarvoPropertyItemPanel> self(this);
    SaveModified();
    if (self == nullptr)
    {
        TarvoItem::ReleaseItems(next);
        return;
    }
    // A selection the lists handed over during that save is older than this one.
    DropDeferred();
    ReleaseItems();
    items_ = next;
    if (items_.empty())
    {
        Clear();
        return;
    }
    Rebuild();
    for (size_t i = 1; i < items_.size(); ++i)
    {
        const TarvoObjectProperty* kind =
            TarvoObjectPropertyMgr::Instance().GetObjectProperty(items_[i]->GetType());
        if (kind == nullptr)
            continue;
        std::vector<TarvoProperty> properties;
        kind->GetProperties(properties, items_[i]);
        for (const TarvoProperty& property : properties)
            MarkDifferentValue(property);
    }
}

void TarvoPropertyItemPanel::Defer(const std::vector<TarvoItem*>& items)
{
    TarvoItem::RetainItems(items);
    DropDeferred();
    deferred_ = items;
}

void TarvoPropertyItemPanel::DropDeferred()
{
    if (!deferred_)
        return;
    const std::vector<TarvoItem*> dropped = std::move(*deferred_);
    deferred_.reset();
    TarvoItem::ReleaseItems(dropped);
}

void TarvoPropertyItemPanel::ShowDeferredLater()
{
    if (!deferred_)
        return;
    // From the message loop: the editor whose notification started the save is still on the
    // stack, and showing other items deletes it.
    juce::Component::SafePointer<TarvoPropertyItemPanel> self(this);
    juce::MessageManager::callAsync(
        [self]
        {
            // A save still running shows them when it ends.
            if (self == nullptr || self->saving_ || !self->deferred_)
                return;
            const std::vector<TarvoItem*> items = std::move(*self->deferred_);
            self->deferred_.reset();
            TellingFailure("The properties' display", [&] { self->SetItems(items); });
            TarvoItem::ReleaseItems(items);
        });
}

void TarvoPropertyItemPanel::Rebuild()
{
    Clear();
    if (items_.empty())
        return;
    const TarvoObjectProperty* kind =
        TarvoObjectPropertyMgr::Instance().GetObjectProperty(items_.front()->GetType());
    if (kind == nullptr)
        return;
    std::vector<TarvoProperty> properties;
    kind->GetProperties(properties, items_.front());
    SetProperties(properties);
}

void TarvoPropertyItemPanel::SaveModified()
{
    // One save for all pending edits: a selection the lists hand over meanwhile waits, so the
    // editors stay; each is still watched, as a listener may delete rows all the same.
    const bool wasSaving = saving_;
    saving_ = true;
    const std::vector<TarvoItem*> items = items_;
    TarvoItem::RetainItems(items);
    std::vector<TarvoPropertyComponent*> editors;
    GetPropertyComponents(editors);
    const std::vector<juce::Component::SafePointer<TarvoPropertyComponent>> watched(editors.begin(),
                                                                                    editors.end());
    const juce::Component::SafePointer<TarvoPropertyItemPanel> self(this);
    try
    {
        for (const auto& editor : watched)
        {
            if (self == nullptr)
                break;
            if (editor == nullptr || !editor->IsModified())
                continue;
            editor->CommitValue();
            SaveProperty(items, editor.getComponent());
        }
    }
    catch (...)
    {
        // A save that throws ends this one too: the panel saves again at the next edit.
        TarvoItem::ReleaseItems(items);
        if (self != nullptr)
            saving_ = wasSaving;
        throw;
    }
    TarvoItem::ReleaseItems(items);
    if (self == nullptr)
        return;
    saving_ = wasSaving;
    if (!saving_)
        ShowDeferredLater();
}

void TarvoPropertyItemPanel::PropertyChanged(TarvoPropertyComponent* editor)
{
    if (!saving_)
        TellingFailure("A property's save", [this, editor] { SaveProperty(items_, editor); });
}

void TarvoPropertyItemPanel::SaveProperty(const std::vector<TarvoItem*>& items,
                                          TarvoPropertyComponent* editor)
{
    // A save started inside another leaves the outer one's flag as it found it.
    const bool wasSaving = saving_;
    saving_ = true;
    const juce::Component::SafePointer<TarvoPropertyItemPanel> self(this);
    try
    {
        SaveEdit(items, editor);
    }
    catch (...)
    {
        // Told by the caller; the panel saves again at the next edit.
        if (self != nullptr)
            saving_ = wasSaving;
        throw;
    }
    if (self == nullptr)
        return;
    saving_ = wasSaving;
    if (!saving_)
        ShowDeferredLater();
}

void TarvoPropertyItemPanel::SaveEdit(const std::vector<TarvoItem*>& items, TarvoPropertyComponent* editor)
{
    const juce::Component::SafePointer<TarvoPropertyItemPanel> self(this);
    const juce::Component::SafePointer<TarvoPropertyComponent> watched(editor);
    if (!items.empty() && editor->IsModified())
    {
        // A copy: the editor may go while the error is shown or the lists follow the new value.
        const TarvoProperty property = editor->GetProperty();
        const int32_t kind = items.front()->GetType();
        SCSetProperty command;
        command.Set(SCSetProperty::ObjectKind, kind);
        // The key names a property of the first item's kind, so only items of that kind go.
        for (TarvoItem* item : items)
            if (item->GetType() == kind)
                command.Append(SCSetProperty::ObjectIds, item->GetId());
        command.Set(SCSetProperty::Key, property.GetKey());
        SetValue(command, property);
        TarvoServerCall call;
        const bool saved = call.Perform(command, nullptr, true);
        if (self == nullptr)
            return;
        if (saved)
        {
            if (watched != nullptr)
                watched->MarkSaved();
            TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
            if (self == nullptr)
                return;
            if (property.IsReload())
            {
                // Rebuilt once the editor's notification has returned: the rebuild deletes it.
                juce::MessageManager::callAsync(
                    [self]
                    {
                        if (self != nullptr)
                            TellingFailure("The properties' display",
                                           [&] { self->SetItems(std::vector<TarvoItem*>(self->items_)); });
                    });
            }
            juce::Component::BailOutChecker checker(this);
            listeners_.callChecked(checker, [](Listener& listener) { listener.ItemPropertiesChanged(); });
            if (checker.shouldBailOut())
                return;
        }
        else if (watched != nullptr)
        {
            // The row shows its last saved value again, and its record holds that value too.
            watched->Revert();
            watched->CommitValue();
        }
    }
}
