#pragma once
// What the global lookups keep of the server's users, departments, function objects, actions,
// entity types, schemas, name generators, binary file types and stages and dummy layouts. Values
// the program does not interpret are kept under the positions they came from.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class SOUser;
class SODepartment;
class SDObjFuncType;
class SDObjFuncName;
class SDAction;
class SDDefAuxDataList;
class SDEIType;
class SDObjFuncClass;
class SDGeneratorTaskName;
class SDGeneratorDocName;
class SDSchema;
class SDCustomPIData;
class SDBinaryFileType;
class SDBinaryStage;
class SDDummyLayout;

struct TarvoUserData
{
    TarvoUserData() = default;
    explicit TarvoUserData(const SOUser& record);

    int32_t id = 0;
    std::wstring name;
    std::wstring secondName;
};

struct TarvoDepartmentData
{
    TarvoDepartmentData() = default;
    explicit TarvoDepartmentData(const SODepartment& record);

    int32_t id = 0;
    std::wstring name;
    std::set<int32_t> item5Ids;
    std::set<int32_t> item4Ids;
};

struct TarvoObjFuncTypeData
{
    struct ObjFuncName
    {
        ObjFuncName() = default;
        explicit ObjFuncName(const SDObjFuncName& record);

        int32_t id = 0;
        std::wstring name;
        std::wstring text;
        int32_t items3To7[5] = {};
        bool flag = false;
        int32_t item11 = 0;
    };

    TarvoObjFuncTypeData() = default;
    // The names are read first; an unreadable one is skipped.
    explicit TarvoObjFuncTypeData(const SDObjFuncType& record);

    int32_t id = 0;
    std::wstring name;
    int32_t item2 = 0;
    int32_t item3 = 0;
    int32_t item5 = 0;
    std::vector<ObjFuncName> names;
};

struct TarvoActionData
{
    TarvoActionData() = default;
    // Of two relations to the same workflow the later one stays.
    explicit TarvoActionData(const SDAction& record);

    int32_t id = 0;
    std::wstring name;
    std::wstring text;
    int32_t item3 = 0;
    // Workflow id to (workflow id, page stage id) of the action's page-stage relations.
    std::map<int32_t, std::pair<int32_t, int32_t>> pageStages;
};

// One entry of an auxiliary-data choice list.
struct TarvoDefAuxDataListEntry
{
    TarvoDefAuxDataListEntry() = default;
    explicit TarvoDefAuxDataListEntry(const SDDefAuxDataList& record);

    int32_t id = 0;
    std::wstring text;
};

struct TarvoEIClassData
{
    TarvoEIClassData() = default;
    explicit TarvoEIClassData(const SDEIType& record);

    int32_t id = 0;
    int32_t item2 = 0;
    std::wstring name;
    bool flag3 = false;
    bool flag4 = false;
};

struct TarvoObjFuncClassData
{
    TarvoObjFuncClassData() = default;
    explicit TarvoObjFuncClassData(const SDObjFuncClass& record);

    int32_t id = 0;
    std::wstring name;
    int32_t item2 = 0;
};

struct TarvoGenTaskNameData
{
    TarvoGenTaskNameData() = default;
    explicit TarvoGenTaskNameData(const SDGeneratorTaskName& record);

    int32_t id = 0;
    std::wstring name;
    std::wstring text;
    bool flag = false;
};

struct TarvoGenDocNameData
{
    TarvoGenDocNameData() = default;
    explicit TarvoGenDocNameData(const SDGeneratorDocName& record);

    int32_t id = 0;
    std::wstring name;
    std::wstring text;
    bool flag = false;
    // Which name property the generator is for (0, 1 or 2).
    int32_t target = 0;
};

struct TarvoSchemaData
{
    TarvoSchemaData() = default;
    explicit TarvoSchemaData(const SDSchema& record);

    int32_t id = 0;
    bool flag = false;
    int32_t item2 = 0;
    std::wstring name;
    int32_t item4 = 0;
};

// A custom processing-instruction definition.
struct TarvoCustomPIData
{
    TarvoCustomPIData() = default;
    explicit TarvoCustomPIData(const SDCustomPIData& record);

    int32_t id = 0;
    int32_t item5 = 0;
    std::wstring name;
    std::wstring item2;
    std::wstring item3;
    std::wstring item4;
};

struct TarvoBinaryFileTypeData
{
    TarvoBinaryFileTypeData() = default;
    explicit TarvoBinaryFileTypeData(const SDBinaryFileType& record);

    int32_t id = 0;
    std::wstring name;
};

struct TarvoBinaryStageData
{
    TarvoBinaryStageData() = default;
    explicit TarvoBinaryStageData(const SDBinaryStage& record);

    int32_t id = 0;
    std::wstring name;
    int32_t item2 = 0;
    int32_t item3 = 0;
    bool flag5 = false;
    int32_t item4 = 0;
    // Preselected when a binary is imported.
    bool isDefault = false;
};

// A page of a dummy layout; no answer fills these.
struct TarvoDummyLayoutPageData
{
    int32_t id = 0;
};

struct TarvoDummyLayoutData
{
    TarvoDummyLayoutData() = default;
    explicit TarvoDummyLayoutData(const SDDummyLayout& record);

    int32_t id = 0;
    std::wstring name;
    int32_t item2 = 0;
    int32_t item3 = 0;
    int32_t item4 = 0;
    // The page list is part of the record; nothing here fills it.
    std::vector<TarvoDummyLayoutPageData> pages;
    bool pagesLoaded = false;
};
