// Instance groups and libraries.

#include "ui/properties/objects/TarvoLibraryImport.h"
#include "ui/properties/objects/TarvoObjectPropertyKinds.h"

#include "common/MessageCatalog.h"
#include "soap/Commands/SCGetDefAuxDataLibraries.h"
#include "soap/Commands/SCGetLibraries.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/lookups/TarvoGlobalData.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/kinds/TarvoItemInstanceGroup.h"
#include "ui/items/kinds/TarvoItemLibrary.h"

namespace
{
// Shared by the name row and the aux-data rows, so both follow the same right.
constexpr int32_t kEditLibrariesPrivilege = 1091;

// Reads the user table anew on each call. Property rows therefore show the users known at that
// moment, while the filter row keeps the list made when the library kind was constructed.
TarvoProperty::Choices AllUsers()
{
    TarvoProperty::Choices users;
    for (const auto& [id, user] : TarvoGlobalData::Instance().GetUsers())
        TarvoProperty::AddChoice(users, id, user.name);
    return users;
}
} // namespace

void TarvoObjectPropertyGroupInstance::GetProperties(std::vector<TarvoProperty>& rows,
                                                     const TarvoItem* item) const
{
    // A null item, another class or another kind code ends the call before any row is added, base
    // rows included.
    const auto* group = ItemOfKind<TarvoItemInstanceGroup>(item, GetKind());
    if (group == nullptr)
        return;
    TarvoObjectProperty::GetProperties(rows, item);
    auto editable = [&](const char* key) { return IsEditable(key, *item); };
    rows.push_back(DateRow(L"Wanted initial date", "InstanceGroup.WIDate", editable("InstanceGroup.WIDate"),
                           group->GetWantedInitialDate()));
    rows.push_back(DateRow(L"Wanted final date", "InstanceGroup.WFDate", editable("InstanceGroup.WFDate"),
                           group->GetWantedFinalDate()));
    // The stages come from the group's CE. A CE without stages gives no Stage row at all, instead
    // of an empty list.
    TarvoProperty::Choices stages;
    for (const auto& stage : TarvoCEManager::Instance().GetGroupInstStages(group->GetSubTypeValue()))
        TarvoProperty::AddChoice(stages, stage.id, stage.name);
    if (!stages.empty())
        rows.push_back(ListRow(stages, L"Stage", "InstanceGroup.Stage", editable("InstanceGroup.Stage"),
                               group->GetStageId()));
    rows.push_back(BoolRow(L"Template", "InstanceGroup.Template", editable("InstanceGroup.Template"),
                           group->IsTemplate()));
    rows.push_back(BoolRow(L"Manual Numeration", "InstanceGroup.ManualNumeration",
                           editable("InstanceGroup.ManualNumeration"), group->GetManualNumeration()));
    rows.push_back(IntRow(L"Copy Number", "InstanceGroup.CopyNumber", editable("InstanceGroup.CopyNumber"),
                          group->GetCopyNumber()));
    rows.push_back(TextRow(L"Styles doc", "InstanceGroup.DocStylesName",
                           editable("InstanceGroup.DocStylesName"), group->GetDocStylesName()));
}

bool TarvoObjectPropertyGroupInstance::IsEditable(const std::string& key, const TarvoItem& item) const
{
    // From here on the base rule has agreed, and each test can only take the right away.
    if (!BaseIsEditable(key, item))
        return false;
    const auto* group = ItemOfKind<TarvoItemInstanceGroup>(&item, GetKind());
    if (group == nullptr)
        return true;
    // The group's context: its CE (record item 4) and record item 3.
    auto granted = [&](int32_t code)
    { return TarvoPrivileges::Instance().HasPrivilege(code, group->GetSubTypeValue(), group->GetValue3()); };
    // Refused before any privilege is asked, so these rows are read-only for everyone.
    if (key == "InstanceGroup.Template" || key == "InstanceGroup.DocStylesName")
        return false;
    if (key == "InstanceGroup.Stage")
        return granted(19);
    if (key == "InstanceGroup.ManualNumeration")
        return granted(1106);
    // Needs the privilege and manual numeration together. With privilege 1107 granted but manual
    // numeration off on the group, the copy number stays locked.
    if (key == "InstanceGroup.CopyNumber")
        return granted(1107) && group->GetManualNumeration();
    // Keys without a test of their own, such as the two wanted dates, follow the base rule.
    return true;
}

TarvoObjectPropertyLibrary::TarvoObjectPropertyLibrary()
{
    // Must be called from this constructor to reach the override below. It asks the server for
    // aux-data definitions; without an answer only the two fixed columns are present.
    LoadFilterProperties();
}

void TarvoObjectPropertyLibrary::LoadFilterProperties()
{
    SCGetDefAuxDataLibraries definitions;
    AddFilterProperty(FilterRow(TarvoPropertyType::Text, L"Name", "l.NAME"));
    // FilterRow carries no value or choices, so this column is built from ItemRow with the user
    // list attached and 0 as its starting value.
    AddFilterProperty(
        ItemRow(TarvoPropertyType::List, L"Checked Out By", "l.CHECKEDOUTBY", true).Choice(AllUsers(), 0));
    LoadAuxDataFilterProperties(definitions, "l.AUXDATA");
}

void TarvoObjectPropertyLibrary::ApplyFilter(const std::vector<TarvoFilterLine>& lines,
                                             NorlaItemsList& list) const
{
    // The "l." in the filter keys has to match the table alias in this command's query.
    SCGetLibraries command;
    RunFilterQuery(command, lines, list);
}

void TarvoObjectPropertyLibrary::GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const
{
    // Tests the kind code only. The class is tested further down, so an item of this kind but
    // another class still gets its rows.
    if (item == nullptr || item->GetType() != GetKind())
        return;
    // The base rows are not called here: the name row is built directly and its edit flag depends
    // on this privilege alone.
    const bool mayEdit = TarvoPrivileges::Instance().HasPrivilege(kEditLibrariesPrivilege, 0, 0);
    rows.push_back(TextRow(L"Name", "Library.ItemName", mayEdit, item->GetName()));
    const auto* library = dynamic_cast<const TarvoItemLibrary*>(item);
    // Falls back to 0 when the item is not a TarvoItemLibrary. The row is read-only in either
    // case.
    rows.push_back(ListRow(AllUsers(), L"Checked Out By", "Library.CheckedoutBy", false,
                           library != nullptr ? library->GetCheckedOutBy() : 0));
    // The fixed key is given to every aux-data row, so the key alone does not tell one record from
    // another.
    AppendAuxDataRows(rows, *item, "Library.AuxData",
                      [](const std::string&, bool recordFlag) {
                          // Both must agree: a record not flagged editable stays locked even for a
                          // user with the privilege, and in that case the privilege is not looked
                          // up.
                          return recordFlag &&
                                 TarvoPrivileges::Instance().HasPrivilege(kEditLibrariesPrivilege, 0, 0);
                      });
}

bool TarvoObjectPropertyLibrary::CanImport() const
{
    // Importing has its own code, separate from editing, so a user may have one right without the
    // other.
    return TarvoPrivileges::Instance().HasPrivilege(1090, 0, 0);
}

void TarvoObjectPropertyLibrary::Import() const
{
    const std::vector<juce::File> files = ChooseLibraryFiles();
    // An empty choice ends the call without starting an import.
    if (!files.empty())
        ImportLibraryFiles(files);
}
