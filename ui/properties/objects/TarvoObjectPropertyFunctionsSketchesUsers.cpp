// Real function objects, sketches and users.

#include "ui/properties/objects/TarvoObjectPropertyKinds.h"

#include "common/MessageCatalog.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/lookups/TarvoGlobalData.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/kinds/TarvoItemObjFunc.h"
#include "ui/items/kinds/TarvoItemSketch.h"
#include "ui/items/kinds/TarvoItemUser.h"

#include <map>

namespace
{
// Starts a choice list with an empty entry of id 0, so an object without a stage, schema or class
// still has an entry that fits its value.
TarvoProperty::Choices StartingBlank()
{
    TarvoProperty::Choices choices;
    TarvoProperty::AddChoice(choices, 0, L" ");
    return choices;
}
} // namespace

void TarvoObjectPropertyRealFunctionObject::GetProperties(std::vector<TarvoProperty>& rows,
                                                          const TarvoItem* item) const
{
    const auto* object = ItemOfKind<TarvoItemObjFunc>(item, GetKind());
    if (object == nullptr)
        return;
    TarvoObjectProperty::GetProperties(rows, item);
    auto editable = [&](const char* key) { return IsEditable(key, *item); };
    // Narrows both the stage list and the class list below to entries made for this function type.
    const int32_t functionType = object->GetObjFuncType();
    // There is no short form for colour rows, so the row is built with ItemRow and given its
    // integer value here.
    rows.push_back(ItemRow(TarvoPropertyType::Colour, L"Color", "ObjFunc.Color", editable("ObjFunc.Color"))
                       .Int(object->GetColourId()));
    TarvoProperty::Choices choices = StartingBlank();
    // The CE selects the stages, then item2 selects among them: for function type 3, a stage with
    // item2 of 3 is kept and one with 5 is dropped. If none fits, the row still appears with the
    // blank entry alone.
    for (const auto& stage : TarvoCEManager::Instance().GetObjFuncStages(object->GetCEId()))
        if (stage.item2 == functionType)
            TarvoProperty::AddChoice(choices, stage.id, stage.name);
    rows.push_back(
        ListRow(choices, L"Stage", "ObjFunc.Stage", editable("ObjFunc.Stage"), object->GetStageId()));
    // Assigning a fresh list drops the stages collected before; appending would mix them with the
    // schemas.
    choices = StartingBlank();
    // Schemas are offered unfiltered, whatever the function type.
    for (const auto& [id, schema] : TarvoGlobalData::Instance().GetSchemas(false))
        TarvoProperty::AddChoice(choices, id, schema.name);
    rows.push_back(
        ListRow(choices, L"Schema", "ObjFunc.Schema", editable("ObjFunc.Schema"), object->GetSchemaId()));
    choices = StartingBlank();
    // Classes come from the global data, not from the CE, so the function type is their only
    // filter.
    for (const auto& objectClass : TarvoGlobalData::Instance().GetObjFuncClasses())
        if (objectClass.item2 == functionType)
            TarvoProperty::AddChoice(choices, objectClass.id, objectClass.name);
    rows.push_back(
        ListRow(choices, L"Class", "ObjFunc.Class", editable("ObjFunc.Class"), object->GetClassId()));
    // This row and "Styles doc" carry code 0 in the rules of IsEditable, so they come out
    // read-only.
    rows.push_back(IntRow(L"Contents sequence", "ObjFunc.ContentsSequence",
                          editable("ObjFunc.ContentsSequence"), object->GetContentsSequence()));
    rows.push_back(TextRow(L"Styles doc", "ObjFunc.DocStylesName", editable("ObjFunc.DocStylesName"),
                           object->GetDocStylesName()));
    rows.push_back(BoolRow(L"Track changes", "ObjFunc.TrackChanges", editable("ObjFunc.TrackChanges"),
                           object->GetTrackChanges()));
}

bool TarvoObjectPropertyRealFunctionObject::IsEditable(const std::string& key, const TarvoItem& item) const
{
    // The base rule can refuse on its own; the privilege codes below only restrict further.
    if (!BaseIsEditable(key, item))
        return false;
    const auto* object = ItemOfKind<TarvoItemObjFunc>(&item, GetKind());
    if (object == nullptr)
        return true;
    // Maps a row key to the privilege it needs. A key left out, such as "ObjFunc.Color",
    // "ObjFunc.Schema" or "ObjFunc.Class", needs no privilege beyond the base rule.
    static const std::map<std::string, int32_t> rules = {{"ObjFunc.ContentsSequence", 0},
                                                         {"ObjFunc.Stage", 27},
                                                         {"ObjFunc.TrackChanges", 1086},
                                                         {"ObjFunc.DocStylesName", 0}};
    // An absent code and a code of 0 mean opposite things. "ObjFunc.Color" yields no value and is
    // editable; "ObjFunc.ContentsSequence" yields 0, passes this test and is refused in the return
    // below.
    const std::optional<int32_t> code = KeyedPrivilege(rules, key, "ObjFunc.Channel");
    if (!code)
        return true;
    // The test for 0 must come first, so that 0 is never asked for as if it were a real privilege.
    // The other two arguments tie the answer to the object's CE and its record item 11.
    return *code != 0 && TarvoPrivileges::Instance().HasPrivilege(
                             *code, object->GetCEId(), object->GetRecord().Get(SOObjFuncReal::Item11));
}

void TarvoObjectPropertySketch::GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const
{
    const auto* sketch = ItemOfKind<TarvoItemSketch>(item, GetKind());
    if (sketch == nullptr)
        return;
    TarvoObjectProperty::GetProperties(rows, item);
    // The key is matched as exact text, so its spelling must stay the same wherever it is used.
    rows.push_back(TextRow(L"Propietary", "Sketch.Propietary", IsEditable("Sketch.Propietary", *item),
                           sketch->GetProprietary()));
}

bool TarvoObjectPropertySketch::IsEditable(const std::string& key, const TarvoItem& item) const
{
    // Only the class is tested here, not the kind code. Any key other than the name falls through
    // to the base rule, the "Sketch.Propietary" row included.
    const auto* sketch = dynamic_cast<const TarvoItemSketch*>(&item);
    // The owner may rename a sketch without the general right to edit objects.
    if (sketch != nullptr && key == "Sketch.ItemName")
        return TarvoPrivileges::Instance().HasPrivilege(1103, 0, 0) ||
               sketch->GetOwnerUserId() == TarvoLoginData::Instance().GetUserId();
    return BaseIsEditable(key, item);
}

void TarvoObjectPropertyUser::GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const
{
    const auto* user = ItemOfKind<TarvoItemUser>(item, GetKind());
    if (user == nullptr)
        return;
    TarvoObjectProperty::GetProperties(rows, item);
    // The user kind has no edit rule of its own, so this call ends in the base rule.
    rows.push_back(TextRow(L"Login", "User.Login", IsEditable("User.Login", *item), user->GetLogin()));
}
