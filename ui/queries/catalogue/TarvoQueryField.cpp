/*
 * Supplies the values a choice field offers, as pairs of id and text. FillChoices looks the
 * field's source code up in a table of fillers and runs the one it finds on the caller's map. The
 * fillers read the shared TarvoCEManager and TarvoGlobalData instances on each call, or write a
 * few fixed entries. None of them clears the map first, so choices add to what the caller already
 * has there.
 */
#include "ui/queries/catalogue/TarvoQueryField.h"

#include "common/MessageCatalog.h"
#include "soap/lookups/TarvoCEData.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/lookups/TarvoGlobalData.h"

#include <functional>

namespace
{
using Choices = std::map<int32_t, std::wstring>;

// Every stage of every workflow, in ascending workflow id, as "Workflow-Stage".
template <class Stages>
void FillWorkflowStages(Choices& choices, Stages stagesOf)
{
    // All workflows write into one map keyed by stage id, so if two of them hold the same id, the
    // later workflow's text stays. Stage 7 "Layout" of workflow "News" becomes choices[7] =
    // "News-Layout".
    for (const auto& [id, workflow] : TarvoCEManager::Instance().GetCEs())
        for (const auto& stage : stagesOf(*workflow))
            choices[stage.id] = workflow->GetName() + L"-" + stage.name;
}

// For lists whose entries carry their own id.
template <class List>
void FillNamed(Choices& choices, const List& list)
{
    for (const auto& entry : list)
        choices[entry.id] = entry.name;
}

// For maps keyed by id: the key becomes the choice id, and the entry needs only a name.
template <class Map>
void FillNamedMap(Choices& choices, const Map& map)
{
    for (const auto& [id, entry] : map)
        choices[id] = entry.name;
}

// Has the Filler signature itself, so the table can hold it without a lambda. It is the one filler
// that uses the argument.
void FillAuxList(Choices& choices, int32_t listId)
{
    for (const auto& [id, entry] : TarvoGlobalData::Instance().GetDefAuxDataList(listId))
        choices[id] = entry.text;
}

void FillBinaryStages(Choices& choices)
{
    // Stages are held per file type, hence the inner lookup by typeId; the type's name in the text
    // tells apart stages of the same name.
    TarvoGlobalData& global = TarvoGlobalData::Instance();
    for (const auto& [typeId, type] : global.GetBinaryFileTypes())
        for (const auto& stage : global.GetBinaryStages(typeId))
            choices[stage.id] = type.name + L"-" + stage.name;
}

using Filler = std::function<void(Choices&, int32_t argument)>;

const std::map<int32_t, Filler>& Fillers()
{
    // Built on the first call and kept. Only the functions are stored, not the lists, so later
    // changes to the lookup data still show.
    static const std::map<int32_t, Filler> fillers = {
        {kChoiceGroupInstStages,
         [](Choices& c, int32_t)
         {
             // The const auto& return type hands the list on by reference; without it the lambda
             // would return a copy for each workflow.
             FillWorkflowStages(
                 c, [](TarvoCEData & w) -> const auto& { return w.GetGroupInstStages(); });
         }},
        {kChoiceInstPubStages,
         [](Choices& c, int32_t)
         {
             FillWorkflowStages(
                 c, [](TarvoCEData & w) -> const auto& { return w.GetInstPubStages(); });
         }},
        {kChoicePageStages,
         [](Choices& c, int32_t)
         {
             // Page stages come as pairs of id and stage, so FillWorkflowStages, which reads
             // stage.id, is not used for them.
             for (const auto& [id, workflow] : TarvoCEManager::Instance().GetCEs())
                 for (const auto& [stageId, stage] : workflow->GetPageStages())
                     c[stageId] = workflow->GetName() + L"-" + stage.name;
         }},
        {kChoiceEiStages,
         [](Choices& c, int32_t)
         {
             FillWorkflowStages(
                 c, [](TarvoCEData & w) -> const auto& { return w.GetEiStages(); });
         }},
        {kChoiceSchemas,
         [](Choices& c, int32_t) { FillNamedMap(c, TarvoGlobalData::Instance().GetSchemas(false)); }},
        {kChoiceObjFuncClasses,
         [](Choices& c, int32_t) { FillNamed(c, TarvoGlobalData::Instance().GetObjFuncClasses()); }},
        {kChoiceUsers, [](Choices& c, int32_t) { FillNamedMap(c, TarvoGlobalData::Instance().GetUsers()); }},
        {kChoiceEiTypes,
         [](Choices& c, int32_t) { FillNamedMap(c, TarvoGlobalData::Instance().GetEITypes(false)); }},
        {kChoiceActions,
         [](Choices& c, int32_t) { FillNamed(c, TarvoGlobalData::Instance().GetActions(false)); }},
        {kChoiceDepartments,
         [](Choices& c, int32_t) { FillNamedMap(c, TarvoGlobalData::Instance().GetDepartments()); }},
        {kChoiceBinaryFileTypes,
         [](Choices& c, int32_t) { FillNamedMap(c, TarvoGlobalData::Instance().GetBinaryFileTypes()); }},
        {kChoiceInstPubAuxList, FillAuxList},
        {kChoiceBinaryAuxList, FillAuxList},
        {kChoiceTaskAccepted,
         [](Choices& c, int32_t)
         {
             // The map sorts by id, so whatever the order here, a reader walking it meets pending
             // (-1), rejected (0), then accepted (1).
             c[1] = TranslateText(L"accepted");
             c[-1] = TranslateText(L"pending");
             c[0] = TranslateText(L"rejected");
         }},
        {kChoiceBinaryStages, [](Choices& c, int32_t) { FillBinaryStages(c); }},
        {kChoiceInks,
         [](Choices& c, int32_t)
         {
             c[1] = TranslateText(L"B/N");
             c[4] = TranslateText(L"Color");
         }},
    };
    return fillers;
}
} // namespace

void TarvoCQueryFieldChoice::FillChoices(std::map<int32_t, std::wstring>& choices) const
{
    // The sources 2, 4, 6 and unknown codes offer nothing.
    if (const auto filler = Fillers().find(choiceSource_); filler != Fillers().end())
        filler->second(choices, sourceArgument_);
}
