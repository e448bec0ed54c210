/*
 * Keeps the server's workflow-independent tables and fills each from its own command. A getter
 * checks its table's flag, sends the command through FetchList or FetchRecords, lets a callback
 * store each readable record, and sets the flag whether or not the call succeeded. Tables keyed by
 * id go through Insert, while vectors keep the server's order and any duplicates. Choice lists and
 * binary stages are kept per id with separate flags, and the name lookups build on these tables.
 * References handed out lead into the object itself, so they must not outlive it or, for a
 * substitute, its scope.
 */
#include "soap/lookups/TarvoGlobalData.h"

#include "soap/Commands/SCGetActions.h"
#include "soap/Commands/SCGetBinaryFileType.h"
#include "soap/Commands/SCGetBinaryStage.h"
#include "soap/Commands/SCGetCustomPIData.h"
#include "soap/Commands/SCGetDefAuxDataList.h"
#include "soap/Commands/SCGetDepartments.h"
#include "soap/Commands/SCGetDummyLayout.h"
#include "soap/Commands/SCGetEITypes.h"
#include "soap/Commands/SCGetGeneratorsDocName.h"
#include "soap/Commands/SCGetGeneratorsTaskName.h"
#include "soap/Commands/SCGetObjFuncClass.h"
#include "soap/Commands/SCGetObjFuncTypes.h"
#include "soap/Commands/SCGetSchemas.h"
#include "soap/Commands/SCGetUsers.h"
#include "soap/access/TarvoServerCall.h"

#include <atomic>

namespace
{
// Null means that the process's own object is in force.
std::atomic<TarvoGlobalData*> substitute{nullptr};

// Sends the command, showing a failure, and hands every readable record of the list at the
// position to `use`. False when the call failed.
template <class Command, class Field, class Use>
bool FetchList(Command& command, const Field& field, Use use)
{
    // On failure `use` is never called, so a callback that writes straight into a table leaves it
    // as it was. An unreadable record is passed over and the result is still true.
    TarvoServerCall call;
    if (!call.Perform(command, nullptr, true))
        return false;
    const int count = command.Count(field);
    for (int i = 0; i < count; ++i)
    {
        // Made anew for each index, so no field of one record can carry over into the next.
        typename Field::Element record;
        if (command.GetElement(field, i, record))
            use(record);
    }
    return true;
}

// The same for the operations whose records stand directly in the response data.
template <class Record, class Command, class Use>
bool FetchRecords(Command& command, Use use)
{
    // The caller has to name Record explicitly, since no field argument is there to supply its
    // type.
    TarvoServerCall call;
    if (!call.Perform(command, nullptr, true))
        return false;
    const int count = command.GetRecordCount();
    for (int i = 0; i < count; ++i)
    {
        Record record;
        if (command.GetRecord(i, record))
            use(record);
    }
    return true;
}

// Maps keep the first record of an id.
template <class Data, class Record>
void Insert(std::map<int32_t, Data>& table, const Record& record)
{
    // The id is read before the move, because the order in which the arguments of emplace are
    // evaluated would otherwise matter. Of two records with id 5, the second finds the key taken
    // and is discarded.
    Data data(record);
    const int32_t id = data.id;
    table.emplace(id, std::move(data));
}
} // namespace

TarvoGlobalData& TarvoGlobalData::Instance()
{
    if (TarvoGlobalData* scoped = substitute.load())
        return *scoped;
    static TarvoGlobalData data;
    return data;
}

// Returns the object that was in force, null for the process's own, so that nested scopes can
// restore one another in reverse order.
TarvoGlobalData* TarvoGlobalData::Substitute(TarvoGlobalData* data)
{
    return substitute.exchange(data);
}

// The pattern that the other flagged tables follow: the flag, not the table's emptiness, decides
// whether to ask, so a server without users is not asked again.
const std::map<int32_t, TarvoUserData>& TarvoGlobalData::GetUsers()
{
    if (!users_.loaded)
    {
        SCGetUsers command;
        FetchRecords<SOUser>(command, [this](const SOUser& user) { Insert(users_.items, user); });
        users_.loaded = true;
    }
    return users_.items;
}

const std::map<int32_t, TarvoDepartmentData>& TarvoGlobalData::GetDepartments()
{
    if (!departments_.loaded)
    {
        SCGetDepartments command;
        FetchRecords<SODepartment>(command, [this](const SODepartment& department)
                                   { Insert(departments_.items, department); });
        departments_.loaded = true;
    }
    return departments_.items;
}

// A vector, so the classes stay in the order of the answer and a repeated id stays in twice.
const std::vector<TarvoObjFuncClassData>& TarvoGlobalData::GetObjFuncClasses()
{
    if (!objFuncClasses_.loaded)
    {
        SCGetObjFuncClass command;
        FetchList(command, SCGetObjFuncClass::Classes,
                  [this](const SDObjFuncClass& record) { objFuncClasses_.items.emplace_back(record); });
        objFuncClasses_.loaded = true;
    }
    return objFuncClasses_.items;
}

const std::vector<TarvoGenTaskNameData>& TarvoGlobalData::GetTaskNameGenerators()
{
    if (!taskNameGenerators_.loaded)
    {
        SCGetGeneratorsTaskName command;
        FetchList(command, SCGetGeneratorsTaskName::Generators,
                  [this](const SDGeneratorTaskName& record)
                  { taskNameGenerators_.items.emplace_back(record); });
        taskNameGenerators_.loaded = true;
    }
    return taskNameGenerators_.items;
}

const std::vector<TarvoGenDocNameData>& TarvoGlobalData::GetDocNameGenerators()
{
    if (!docNameGenerators_.loaded)
    {
        SCGetGeneratorsDocName command;
        FetchList(command, SCGetGeneratorsDocName::Generators,
                  [this](const SDGeneratorDocName& record)
                  { docNameGenerators_.items.emplace_back(record); });
        docNameGenerators_.loaded = true;
    }
    return docNameGenerators_.items;
}

const std::map<int32_t, TarvoCustomPIData>& TarvoGlobalData::GetCustomPIData()
{
    if (!customPIData_.loaded)
    {
        SCGetCustomPIData command;
        FetchList(command, SCGetCustomPIData::Definitions,
                  [this](const SDCustomPIData& record) { Insert(customPIData_.items, record); });
        customPIData_.loaded = true;
    }
    return customPIData_.items;
}

// Kept apart from FetchServerFileTypes, which sends another command and keeps nothing between
// calls.
const std::map<int32_t, TarvoBinaryFileTypeData>& TarvoGlobalData::GetBinaryFileTypes()
{
    if (!binaryFileTypes_.loaded)
    {
        SCGetBinaryFileType command;
        FetchList(command, SCGetBinaryFileType::FileTypes,
                  [this](const SDBinaryFileType& record) { Insert(binaryFileTypes_.items, record); });
        binaryFileTypes_.loaded = true;
    }
    return binaryFileTypes_.items;
}

const std::map<int32_t, TarvoDummyLayoutData>& TarvoGlobalData::GetDummyLayouts()
{
    if (!dummyLayouts_.loaded)
    {
        SCGetDummyLayout command;
        FetchRecords<SDDummyLayout>(command, [this](const SDDummyLayout& record)
                                    { Insert(dummyLayouts_.items, record); });
        dummyLayouts_.loaded = true;
    }
    return dummyLayouts_.items;
}

// The answer is collected aside and replaces the kept actions only after a successful call. With
// five actions kept and a failing fetch, the result is those five without `reload` and none with
// it. Since each call may replace the contents, do not hold on to elements from an earlier one.
const std::vector<TarvoActionData>& TarvoGlobalData::GetActions(bool reload)
{
    if (reload)
        actions_.clear();
    SCGetActions command;
    std::vector<TarvoActionData> answer;
    if (FetchList(command, SCGetActions::Actions,
                  [&answer](const SDAction& record) { answer.emplace_back(record); }))
        actions_ = std::move(answer);
    return actions_;
}

const std::map<int32_t, TarvoEIClassData>& TarvoGlobalData::GetEITypes(bool reload)
{
    // Assigning a fresh Lazy empties the table and also resets its flag, which is what lets the
    // fetch below run. If that fetch fails, the table stays empty until a later call passes
    // `reload` again. References to earlier entries are no longer valid after this.
    if (reload)
        eiTypes_ = {};
    if (!eiTypes_.loaded)
    {
        SCGetEITypes command;
        FetchRecords<SDEIType>(command, [this](const SDEIType& record) { Insert(eiTypes_.items, record); });
        eiTypes_.loaded = true;
    }
    return eiTypes_.items;
}

const std::map<int32_t, TarvoSchemaData>& TarvoGlobalData::GetSchemas(bool reload)
{
    // Clears table and flag together, as for the EI types; entries obtained earlier are gone even
    // if the new fetch fails.
    if (reload)
        schemas_ = {};
    if (!schemas_.loaded)
    {
        SCGetSchemas command;
        // The same value goes out on every fetch, so the one kept table does not depend on a user.
        command.Set(SCGetSchemas::UserId, 0);
        FetchList(command, SCGetSchemas::Schemas,
                  [this](const SDSchema& record) { Insert(schemas_.items, record); });
        schemas_.loaded = true;
    }
    return schemas_.items;
}

const std::map<int32_t, TarvoDefAuxDataListEntry>& TarvoGlobalData::GetDefAuxDataList(int32_t listId)
{
    // Indexing adds a false flag for a list id not seen before, so the first request for each id
    // reaches the server.
    if (!auxDataListsLoaded_[listId])
    {
        SCGetDefAuxDataList command;
        command.Set(SCGetDefAuxDataList::ListId, listId);
        std::map<int32_t, TarvoDefAuxDataListEntry> entries;
        // Only a successful call stores a map, possibly an empty one. After a failure the flag
        // alone is set, and the lookup below falls back to the shared empty map.
        if (FetchList(command, SCGetDefAuxDataList::Entries,
                      [&entries](const SDDefAuxDataList& record) { Insert(entries, record); }))
            auxDataLists_.emplace(listId, std::move(entries));
        auxDataListsLoaded_[listId] = true;
    }
    auto found = auxDataLists_.find(listId);
    return found != auxDataLists_.end() ? found->second : noEntries_;
}

// Works per file type as GetDefAuxDataList does per list: a type whose fetch failed is marked as
// loaded but has no entry, and is answered with the shared empty vector.
const std::vector<TarvoBinaryStageData>& TarvoGlobalData::GetBinaryStages(int32_t fileTypeId)
{
    if (!binaryStagesLoaded_[fileTypeId])
    {
        SCGetBinaryStage command;
        command.Set(SCGetBinaryStage::FileTypeId, fileTypeId);
        std::vector<TarvoBinaryStageData> stages;
        if (FetchList(command, SCGetBinaryStage::Stages,
                      [&stages](const SDBinaryStage& record) { stages.emplace_back(record); }))
            binaryStages_.emplace(fileTypeId, std::move(stages));
        binaryStagesLoaded_[fileTypeId] = true;
    }
    auto found = binaryStages_.find(fileTypeId);
    return found != binaryStages_.end() ? found->second : noStages_;
}

// Returns a reference to the kept name or to the member empty string, never to a temporary, so it
// stays usable after the call.
const std::wstring& TarvoGlobalData::GetUser(int32_t userId)
{
    const auto& users = GetUsers();
    auto found = users.find(userId);
    return found != users.end() ? found->second.name : empty_;
}

// The only reader of this table, which is why the loading is done here and not in a getter of its
// own.
const std::wstring& TarvoGlobalData::GetObjFuncTypeName(int32_t typeId)
{
    if (!objFuncTypes_.loaded)
    {
        SCGetObjFuncTypes command;
        FetchList(command, SCGetObjFuncTypes::Types,
                  [this](const SDObjFuncType& record) { Insert(objFuncTypes_.items, record); });
        objFuncTypes_.loaded = true;
    }
    auto found = objFuncTypes_.items.find(typeId);
    return found != objFuncTypes_.items.end() ? found->second.name : empty_;
}

// `found` tells a stage with an empty name from a missing one, as both return an empty string. It
// is written on both outcomes, so the caller need not set it beforehand, and may be null.
std::wstring TarvoGlobalData::GetBinaryStageName(int32_t fileTypeId, int32_t stageId, bool* found)
{
    for (const TarvoBinaryStageData& stage : GetBinaryStages(fileTypeId))
    {
        if (stage.id == stageId)
        {
            if (found != nullptr)
                *found = true;
            return stage.name;
        }
    }
    if (found != nullptr)
        *found = false;
    return {};
}
