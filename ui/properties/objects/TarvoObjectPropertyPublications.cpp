// Publications and publication instances.

#include "ui/properties/objects/TarvoObjectPropertyKinds.h"

#include "common/MessageCatalog.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/lookups/TarvoGlobalData.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/kinds/TarvoItemPubInstance.h"
#include "ui/items/kinds/TarvoItemPublication.h"

#include <map>

namespace
{
// The name generators of one target, in list order.
TarvoProperty::Choices Generators(int32_t target)
{
    // Filters the shared generator list by target and keeps its sequence. When no generator has
    // the target the result is empty, which the callers use to drop a row or leave out the blank
    // choice.
    TarvoProperty::Choices choices;
    for (const auto& generator : TarvoGlobalData::Instance().GetDocNameGenerators())
        if (generator.target == target)
            TarvoProperty::AddChoice(choices, generator.id, generator.name);
    return choices;
}

// The PDF and page-info generators end with a blank choice when there is any.
TarvoProperty::Choices GeneratorsWithBlank(int32_t target)
{
    TarvoProperty::Choices choices = Generators(target);
    // Generators 4 and 9 give the ids 4, 9, 0. The test comes before the addition, so an empty
    // list stays empty instead of offering just the blank.
    if (!choices.empty())
        TarvoProperty::AddChoice(choices, 0, L" ");
    return choices;
}

TarvoProperty::Choices FixedChoices(std::initializer_list<std::pair<int32_t, const wchar_t*>> entries)
{
    // These labels are fixed in the code and go through translation here, while generator, stage
    // and schema names are shown as the lookups give them.
    TarvoProperty::Choices choices;
    for (const auto& [id, text] : entries)
        TarvoProperty::AddChoice(choices, id, TranslateText(text));
    return choices;
}
} // namespace

void TarvoObjectPropertyPublication::GetProperties(std::vector<TarvoProperty>& rows,
                                                   const TarvoItem* item) const
{
    // Tested before the base adds its rows, so an item of another kind leaves rows as they were.
    const auto* publication = ItemOfKind<TarvoItemPublication>(item, GetKind());
    if (publication == nullptr)
        return;
    TarvoObjectProperty::GetProperties(rows, item);
    // IsEditable refuses this key for a publication, so the row is for display only; the short
    // name below follows the base check alone.
    rows.push_back(TextRow(L"Styles doc", "Publication.DocStylesName",
                           IsEditable("Publication.DocStylesName", *item), publication->GetDocStylesName()));
    rows.push_back(TextRow(L"Short name", "Publication.ShortName", IsEditable("Publication.ShortName", *item),
                           publication->GetShortName()));
}

bool TarvoObjectPropertyPublication::IsEditable(const std::string& key, const TarvoItem& item) const
{
    if (!BaseIsEditable(key, item))
        return false;
    // Both the class and the type code must match. An item that fails either test is not held to
    // the rule below, and the base's answer stands.
    const bool isPublication =
        dynamic_cast<const TarvoItemPublication*>(&item) != nullptr && item.GetType() == GetKind();
    return !(isPublication && key == "Publication.DocStylesName");
}

void TarvoObjectPropertyPublicationInstance::GetProperties(std::vector<TarvoProperty>& rows,
                                                           const TarvoItem* item) const
{
    const auto* instance = ItemOfKind<TarvoItemPubInstance>(item, GetKind());
    if (instance == nullptr)
        return;
    TarvoObjectProperty::GetProperties(rows, item);
    auto editable = [&](const char* key) { return IsEditable(key, *item); };
    // One vector serves the stage, schema, document name generator and dummy layout lists in turn,
    // so each use must first drop what the previous one left.
    TarvoProperty::Choices choices;
    for (const auto& stage : TarvoCEManager::Instance().GetInstPubStages(instance->GetCEId()))
        TarvoProperty::AddChoice(choices, stage.id, stage.name);
    // Without stages for the instance's CE the Stage row is left out altogether. The Schema row
    // below is added even when its list is empty.
    if (!choices.empty())
        rows.push_back(ListRow(choices, L"Stage", "InstancePub.Stage", editable("InstancePub.Stage"),
                               instance->GetStageId()));
    // Without this the stage choices would be offered as schemas too.
    choices.clear();
    for (const auto& [id, schema] : TarvoGlobalData::Instance().GetSchemas(false))
        TarvoProperty::AddChoice(choices, id, schema.name);
    rows.push_back(ListRow(choices, L"Schema", "InstancePub.Schema", editable("InstancePub.Schema"),
                           instance->GetSchemaId()));
    // The assignment replaces the schema choices, so no clear is needed here. This list gets no
    // blank choice, and its row disappears when there is no generator with target 0.
    choices = Generators(0);
    if (!choices.empty())
        rows.push_back(ListRow(choices, L"Generator Doc Names", "InstancePub.GeneratorDocName",
                               editable("InstancePub.GeneratorDocName"), instance->GetGeneratorDocNames()));
    // Unlike the document name row, this one and the page info row are added even without choices,
    // so the instance's current id still has a row.
    rows.push_back(ListRow(GeneratorsWithBlank(1), L"Generator PDF Names", "InstancePub.GeneratorPdfName",
                           editable("InstancePub.GeneratorPdfName"), instance->GetGeneratorPdfNames()));
    rows.push_back(ListRow(GeneratorsWithBlank(2), L"Generator Page Info", "InstancePub.GeneratorPageInfo",
                           editable("InstancePub.GeneratorPageInfo"), instance->GetGeneratorPageInfo()));
    rows.push_back(TextRow(L"Identity code", "InstancePub.IdentityCode", editable("InstancePub.IdentityCode"),
                           instance->GetIdentityCode()));
    // The ids are the stored values: a flat plan type of 0 selects the first label and 1 the
    // second. Changing an id here would change what a choice saves.
    rows.push_back(ListRow(FixedChoices({{0, L"Variable"}, {1, L"Fijo"}}), L"Flat plan type",
                           "InstancePub.FlatPlan", editable("InstancePub.FlatPlan"),
                           instance->GetFlatPlanType()));
    rows.push_back(TextRow(L"Styles doc", "InstancePub.DocStylesName", editable("InstancePub.DocStylesName"),
                           instance->GetDocStylesName()));
    rows.push_back(DateRow(L"Closed date", "InstancePub.ClosedDate", editable("InstancePub.ClosedDate"),
                           instance->GetClosedDate()));
    // The instance keeps only the id of the user who closed it; the text shown comes from the user
    // lookup.
    rows.push_back(TextRow(L"Closed by", "InstancePub.ClosedBy", editable("InstancePub.ClosedBy"),
                           TarvoGlobalData::Instance().GetUser(instance->GetClosedBy())));
    rows.push_back(BoolRow(L"Track changes", "InstancePub.TrackChanges", editable("InstancePub.TrackChanges"),
                           instance->GetTrackChanges()));
    rows.push_back(BoolRow(L"Notify publicity", "InstancePub.SendPublicityNotify",
                           editable("InstancePub.SendPublicityNotify"), instance->GetNotifyPublicity()));
    rows.push_back(
        ItemRow(TarvoPropertyType::Decimal, L"Price", "InstancePub.Price", editable("InstancePub.Price"))
            .Decimal(instance->GetPrice()));
    // As with the flat plan type, the ids 0, 1 and 2 are the values themselves, so entries may be
    // reordered but not renumbered.
    rows.push_back(ListRow(FixedChoices({{0, L"Manual"}, {1, L"InDesign"}, {2, L"Order"}}), L"Use Num Folio",
                           "InstancePub.UseNumFolio", editable("InstancePub.UseNumFolio"),
                           instance->GetUseNumberedFolio()));
    rows.push_back(BoolRow(L"Last page before first", "InstancePub.LastPageBeforeFirst",
                           editable("InstancePub.LastPageBeforeFirst"), instance->GetLastPageBeforeFirst()));
    // The vector still holds the document name generators, if there were any, and they must not be
    // offered as layouts.
    choices.clear();
    for (const auto& [id, layout] : TarvoGlobalData::Instance().GetDummyLayouts())
        TarvoProperty::AddChoice(choices, id, layout.name);
    rows.push_back(ListRow(choices, L"Dummy Layout", "InstancePub.DummyLayoutId",
                           editable("InstancePub.DummyLayoutId"), instance->GetDummyLayoutId()));
}

bool TarvoObjectPropertyPublicationInstance::IsEditable(const std::string& key, const TarvoItem& item) const
{
    // A refusal by the base is final; the privilege table can only restrict further.
    if (!BaseIsEditable(key, item))
        return false;
    const auto* instance = ItemOfKind<TarvoItemPubInstance>(&item, GetKind());
    // The table's privileges are asked with the instance's CE and record, so without an instance
    // only the base check counts.
    if (instance == nullptr)
        return true;
    // 0 = never; other codes are asked in the instance's context.
    static const std::map<std::string, int32_t> rules = {
        {"InstancePub.Stage", 24},   {"InstancePub.DocStylesName", 0},  {"InstancePub.ClosedDate", 0},
        {"InstancePub.ClosedBy", 0}, {"InstancePub.IdentityCode", 0},   {"InstancePub.TrackChanges", 1086},
        {"InstancePub.Price", 1105}, {"InstancePub.UseNumFolio", 1108}, {"InstancePub.DummyLayoutId", 1136},
    };
    // An empty result means that no rule applies to the key, which is different from a rule with
    // code 0: the first leaves the key editable, the second locks it.
    const std::optional<int32_t> code = KeyedPrivilege(rules, key, "InstancePub.Channel");
    if (!code)
        return true;
    // The test for 0 comes first, so a locked key never reaches the privilege query.
    // InstancePub.ClosedDate has 0 and is refused at once, while InstancePub.Price has 1105 and
    // depends on the user's privilege for this CE and Item8.
    return *code != 0 && TarvoPrivileges::Instance().HasPrivilege(
                             *code, instance->GetCEId(), instance->GetRecord().Get(SOPubInstance::Item8));
}
