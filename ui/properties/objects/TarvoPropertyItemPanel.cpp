#include "ui/properties/objects/TarvoPropertyItemPanel.h"

#include "soap/Commands/SCSetProperty.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/bindings/SoapItemTypes.h"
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
    ReleaseItems();
}

void TarvoPropertyItemPanel::ReleaseItems()
{
    TarvoItem::ReleaseItems(items_);
    items_.clear();
}

void TarvoPropertyItemPanel::SetItem(TarvoItem* item)
{
    SaveModified();
    ReleaseItems();
    if (item != nullptr)
    {
        item->Retain();
        items_.push_back(item);
    }
    Rebuild();
}

void TarvoPropertyItemPanel::SetItems(const std::vector<TarvoItem*>& items)
{
    SaveModified();
    // Retained before the old ones go: the new selection may share items with it.
    TarvoItem::RetainItems(items);
    ReleaseItems();
    items_ = items;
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
    std::vector<TarvoPropertyComponent*> editors;
    GetPropertyComponents(editors);
    for (TarvoPropertyComponent* editor : editors)
        if (editor->IsModified())
        {
            editor->CommitValue();
            SaveProperty(items_, editor);
        }
}

void TarvoPropertyItemPanel::PropertyChanged(TarvoPropertyComponent* editor)
{
    if (!saving_)
        SaveProperty(items_, editor);
}

void TarvoPropertyItemPanel::SaveProperty(const std::vector<TarvoItem*>& items,
                                          TarvoPropertyComponent* editor)
{
    // A save started inside another leaves the outer one's flag as it found it.
    const bool wasSaving = saving_;
    saving_ = true;
    if (!items.empty() && editor->IsModified())
    {
        const TarvoProperty& property = editor->GetProperty();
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
        if (call.Perform(command, nullptr, true))
        {
            editor->MarkSaved();
            TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
            if (property.IsReload())
            {
                // Rebuilt once the editor's notification has returned: the rebuild deletes it.
                juce::Component::SafePointer<TarvoPropertyItemPanel> self(this);
                juce::MessageManager::callAsync(
                    [self]
                    {
                        if (self != nullptr)
                            self->SetItems(std::vector<TarvoItem*>(self->items_));
                    });
            }
            juce::Component::BailOutChecker checker(this);
            listeners_.callChecked(checker, [](Listener& listener) { listener.ItemPropertiesChanged(); });
            if (checker.shouldBailOut())
                return;
        }
        else
        {
            // The row shows its last saved value again, and its record holds that value too.
            editor->Revert();
            editor->CommitValue();
        }
    }
    saving_ = wasSaving;
}
