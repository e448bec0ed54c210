#pragma once
// The server's lookup tables that belong to no workflow. Each is fetched on its first request and
// kept for the life of the process, also when the fetch failed (the failure is shown to the user
// then, and the table stays empty); the actions alone are fetched anew on every request. No lock
// guards the tables: their callers run on the main thread.

#include "soap/lookups/TarvoGlobalRecords.h"

#include <map>
#include <string>
#include <vector>

class ScopedFreshLookups;

class TarvoGlobalData
{
public:
    // The one object of the process (or of the innermost ScopedFreshLookups).
    static TarvoGlobalData& Instance();

    // Tests make their own to watch a first use.
    TarvoGlobalData() = default;
    TarvoGlobalData(const TarvoGlobalData&) = delete;
    TarvoGlobalData& operator=(const TarvoGlobalData&) = delete;

    const std::map<int32_t, TarvoUserData>& GetUsers();
    const std::map<int32_t, TarvoDepartmentData>& GetDepartments();
    const std::vector<TarvoObjFuncClassData>& GetObjFuncClasses();
    const std::vector<TarvoGenTaskNameData>& GetTaskNameGenerators();
    const std::vector<TarvoGenDocNameData>& GetDocNameGenerators();
    const std::map<int32_t, TarvoCustomPIData>& GetCustomPIData();
    const std::map<int32_t, TarvoBinaryFileTypeData>& GetBinaryFileTypes();
    const std::map<int32_t, TarvoDummyLayoutData>& GetDummyLayouts();

    // Fetched on every call; a failed fetch keeps the actions of the last answer, unless `reload`
    // emptied them first.
    const std::vector<TarvoActionData>& GetActions(bool reload);
    // With `reload` the table is emptied and fetched again.
    const std::map<int32_t, TarvoEIClassData>& GetEITypes(bool reload);
    const std::map<int32_t, TarvoSchemaData>& GetSchemas(bool reload);

    // The entries of one choice list; empty when the list has none.
    const std::map<int32_t, TarvoDefAuxDataListEntry>& GetDefAuxDataList(int32_t listId);
    // The stages of one binary file type, in the server's order; empty when it has none.
    const std::vector<TarvoBinaryStageData>& GetBinaryStages(int32_t fileTypeId);

    // The user's name; empty for an unknown user.
    const std::wstring& GetUser(int32_t userId);
    // Empty for an unknown type.
    const std::wstring& GetObjFuncTypeName(int32_t typeId);
    // The name of the first stage of the file type with the id; empty, and `found` false, when
    // there is none.
    std::wstring GetBinaryStageName(int32_t fileTypeId, int32_t stageId, bool* found = nullptr);

private:
    friend class ScopedFreshLookups;
    // Puts the object in the place of the process's one (null: the process's one again); the
    // object it replaces.
    static TarvoGlobalData* Substitute(TarvoGlobalData* data);

    template <class T>
    struct Lazy
    {
        T items;
        bool loaded = false;
    };

    const std::wstring empty_;
    const std::vector<TarvoBinaryStageData> noStages_;
    const std::map<int32_t, TarvoDefAuxDataListEntry> noEntries_;
    Lazy<std::map<int32_t, TarvoUserData>> users_;
    Lazy<std::map<int32_t, TarvoDepartmentData>> departments_;
    Lazy<std::map<int32_t, TarvoObjFuncTypeData>> objFuncTypes_;
    std::vector<TarvoActionData> actions_;
    std::map<int32_t, std::map<int32_t, TarvoDefAuxDataListEntry>> auxDataLists_;
    std::map<int32_t, bool> auxDataListsLoaded_;
    Lazy<std::map<int32_t, TarvoEIClassData>> eiTypes_;
    Lazy<std::vector<TarvoObjFuncClassData>> objFuncClasses_;
    Lazy<std::vector<TarvoGenTaskNameData>> taskNameGenerators_;
    Lazy<std::vector<TarvoGenDocNameData>> docNameGenerators_;
    Lazy<std::map<int32_t, TarvoSchemaData>> schemas_;
    Lazy<std::map<int32_t, TarvoCustomPIData>> customPIData_;
    Lazy<std::map<int32_t, TarvoBinaryFileTypeData>> binaryFileTypes_;
    std::map<int32_t, std::vector<TarvoBinaryStageData>> binaryStages_;
    std::map<int32_t, bool> binaryStagesLoaded_;
    Lazy<std::map<int32_t, TarvoDummyLayoutData>> dummyLayouts_;
};
