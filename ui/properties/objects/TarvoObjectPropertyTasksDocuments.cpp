// Tasks and template documents.

#include "ui/properties/objects/TarvoObjectPropertyKinds.h"

#include "common/DateUtils.h"
#include "common/MessageCatalog.h"
#include "soap/Commands/SCGetDefAuxDataDocuments.h"
#include "soap/Commands/SCGetTemplates.h"
#include "soap/lookups/TarvoGlobalData.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/kinds/TarvoItemDocument.h"
#include "ui/items/kinds/TarvoItemTask.h"

#include <set>

namespace
{
// Shared by the name row and the aux-data rows of documents, so both open or close with the same
// privilege.
constexpr int32_t kEditDocumentsPrivilege = 1095;

// The field type carries a template parameter, so the helper is a template too and accepts a date
// field with whichever value it has.
template <int P>
std::wstring EventDate(const TarvoItemTask& task, DateTimeField<P> date)
{
    // Gives text with the day first and the time to the minute, so its callers put it into text
    // rows, not date rows.
    return FormatServerDateTime(task.GetRecord().Get(date), L"%d/%m/%Y %H:%M");
}

// A user takes precedence over a department: with user 12 and department 3 set, the user's name is
// shown. With both ids 0 the text is empty.
std::wstring Receptor(const TarvoItemTask& task)
{
    if (task.GetReceptorUserId() != 0)
        return task.GetReceptorName();
    if (task.GetReceptorDepartmentId() != 0)
        return task.GetRecord().Get(SOTask::Item16);
    return {};
}
} // namespace

void TarvoObjectPropertyTask::GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const
{
    // Nothing is added for another kind of item, and the code below may use both task and item
    // without further tests.
    const auto* task = ItemOfKind<TarvoItemTask>(item, GetKind());
    if (task == nullptr)
        return;
    TarvoObjectProperty::GetProperties(rows, item);
    auto editable = [&](const char* key) { return IsEditable(key, *item); };
    const SOTask& record = task->GetRecord();
    rows.push_back(TextRow(L"Name extension", "Task.NameText", editable("Task.NameText"),
                           record.Get(SOTask::NameExtension)));
    TarvoProperty::Choices choices;
    for (const auto& generator : TarvoGlobalData::Instance().GetTaskNameGenerators())
        TarvoProperty::AddChoice(choices, generator.id, generator.name);
    rows.push_back(ListRow(choices, L"Generator", "Task.Generator", editable("Task.Generator"),
                           record.Get(SOTask::GeneratorId)));
    rows.push_back(TextRow(L"Assigner", "Task.Assigner", editable("Task.Assigner"), task->GetAssignerName()));
    rows.push_back(TextRow(L"Receptor", "Task.Receptor", editable("Task.Receptor"), Receptor(*task)));
    rows.push_back(BoolRow(L"Is Obsolete", "Task.Obsolete", editable("Task.Obsolete"), task->IsObsolete()));
    rows.push_back(TextRow(L"Observations", "Task.Observations", editable("Task.Observations"),
                           task->GetObservations(), false));
    rows.push_back(DateRow(L"Wanted initial date", "Task.InitialDate", editable("Task.InitialDate"),
                           task->GetWantedInitialDate()));
    rows.push_back(DateRow(L"Wanted final date", "Task.FinalDate", editable("Task.FinalDate"),
                           record.Get(SOTask::WantedFinalDate)));
    rows.push_back(DateRow(L"Initial date", "Task.RealInitialDate", editable("Task.RealInitialDate"),
                           record.Get(SOTask::InitialDate)));
    rows.push_back(
        DateRow(L"Final date", "Task.RealFinalDate", editable("Task.RealFinalDate"), task->GetEndDate()));
    // This date and the next three are texts made by EventDate. IsEditable refuses all four keys,
    // so the formatted text is never edited and need not be parsed back.
    rows.push_back(TextRow(L"Assignation date", "Task.AssignationDate", editable("Task.AssignationDate"),
                           EventDate(*task, SOTask::AssignationDate)));
    rows.push_back(TextRow(L"Reception date", "Task.ReceptionDate", editable("Task.ReceptionDate"),
                           EventDate(*task, SOTask::ReceptionDate)));
    rows.push_back(TextRow(L"Reception's confirmation date", "Task.ConfirmationDate",
                           editable("Task.ConfirmationDate"),
                           EventDate(*task, SOTask::ReceptionConfirmationDate)));
    // One row serves both outcomes, with the date taken from the same field; the Accepted row at
    // the end tells which of them it was.
    rows.push_back(TextRow(L"Acceptation or rejection date", "Task.ResponseDate",
                           editable("Task.ResponseDate"), EventDate(*task, SOTask::AcceptationDate)));
    rows.push_back(IntRow(L"Realization percent", "Task.RealizationPercent",
                          editable("Task.RealizationPercent"), task->GetRealizationPercentage()));
    // The vector still holds the name generators, which would otherwise be listed with the
    // answers.
    choices.clear();
    // The ids are the accepted state itself. Since 0 already means rejected, a task without an
    // answer needs the separate value -1.
    TarvoProperty::AddChoice(choices, 1, TranslateText(L"Accepted"));
    TarvoProperty::AddChoice(choices, 0, TranslateText(L"Rejected"));
    TarvoProperty::AddChoice(choices, -1, TranslateText(L"Pending"));
    rows.push_back(
        ListRow(choices, L"Accepted", "Task.Acepted", editable("Task.Acepted"), task->GetAcceptedState()));
}

bool TarvoObjectPropertyTask::IsEditable(const std::string& key, const TarvoItem& item) const
{
    if (!BaseIsEditable(key, item))
        return false;
    // The rules below are for tasks; another item keeps the base's answer.
    if (ItemOfKind<TarvoItemTask>(&item, GetKind()) == nullptr)
        return true;
    // Refused for everyone, whatever their privileges. Name extension and generator are among
    // them, so those two rows only display the record.
    static const std::set<std::string> readOnly = {
        "Task.ItemName",     "Task.AssignationDate", "Task.ReceptionDate", "Task.ConfirmationDate",
        "Task.ResponseDate", "Task.NameText",        "Task.Generator"};
    if (readOnly.contains(key))
        return false;
    // Asked with 0 for both context arguments, so the answer does not depend on the task at hand.
    if (key == "Task.Obsolete")
        return TarvoPrivileges::Instance().HasPrivilege(605, 0, 0);
    return true;
}

TarvoObjectPropertyDocument::TarvoObjectPropertyDocument()
{
    // Runs while the manager is building its kinds, so the filter properties are loaded before
    // anyone can obtain this object.
    LoadFilterProperties();
}

void TarvoObjectPropertyDocument::LoadFilterProperties()
{
    // The command is needed only during this call: it is handed to the shared loader, which adds
    // the aux-data filters after the two fixed ones.
    SCGetDefAuxDataDocuments definitions;
    AddFilterProperty(FilterRow(TarvoPropertyType::Text, L"Name", "t.NAME"));
    AddFilterProperty(FilterRow(TarvoPropertyType::Boolean, L"Checked Out", "CHECKEDOUT"));
    LoadAuxDataFilterProperties(definitions, "t.AUXDATA");
}

void TarvoObjectPropertyDocument::ApplyFilter(const std::vector<TarvoFilterLine>& lines,
                                              NorlaItemsList& list) const
{
    // This kind contributes only the command to run; the filter lines and the target list are
    // passed on to the shared query code.
    SCGetTemplates command;
    RunFilterQuery(command, lines, list);
}

void TarvoObjectPropertyDocument::GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const
{
    // Only the type code is tested here, not the class, and the base's rows are not requested: the
    // name, the checked-out state and the aux data are all that a document shows.
    if (item == nullptr || item->GetType() != GetKind())
        return;
    // Editability is worked out in place for these rows, without a call to IsEditable.
    rows.push_back(TextRow(L"Name", "documentos.ItemName",
                           TarvoPrivileges::Instance().HasPrivilege(kEditDocumentsPrivilege, 0, 0),
                           item->GetName()));
    // The type code alone does not prove the class, so the cast may give null; the row is still
    // added then, with the value false.
    const auto* document = dynamic_cast<const TarvoItemDocument*>(item);
    rows.push_back(BoolRow(L"Checked Out", "documentos.Checkedout", false,
                           document != nullptr && document->IsCheckedOut()));
    // Ignores the key and needs both the record's flag and the privilege. The flag is tested
    // first, so a field closed by its record causes no privilege query.
    AppendAuxDataRows(rows, *item, "documentos.AuxData",
                      [](const std::string&, bool recordFlag) {
                          return recordFlag &&
                                 TarvoPrivileges::Instance().HasPrivilege(kEditDocumentsPrivilege, 0, 0);
                      });
}
