#pragma once
// What the workflow lookups keep of the server's stage, definition and path records. Values the
// program does not interpret are kept under the positions they came from.

#include <cstdint>
#include <string>
#include <vector>

class SDCEPageStage;
class SDInstPubStage;
class SDGroupInstStage;
class SDEiStage;
class SDObjFuncStage;
class SDDefAuxData;
class SDVirtualPath;

struct TarvoPageStageData
{
    TarvoPageStageData() = default;
    explicit TarvoPageStageData(const SDCEPageStage& record);

    int32_t id = 0;
    std::wstring name;
    int32_t colour = 0; // 0xRRGGBB
    int32_t order = 0;
};

struct TarvoIPStageData
{
    TarvoIPStageData() = default;
    explicit TarvoIPStageData(const SDInstPubStage& record);

    int32_t id = 0;
    std::wstring name;
    int32_t item2 = 0;
    int32_t item3 = 0;
};

struct TarvoGIStageData
{
    TarvoGIStageData() = default;
    explicit TarvoGIStageData(const SDGroupInstStage& record);

    int32_t id = 0;
    std::wstring name;
    int32_t item2 = 0;
    int32_t item3 = 0;
    bool flag = false;
};

struct TarvoEiStageData
{
    TarvoEiStageData() = default;
    explicit TarvoEiStageData(const SDEiStage& record);

    int32_t id = 0;
    std::wstring name;
    int32_t item2 = 0;
    int32_t item3 = 0;
};

struct TarvoObjFuncStageData
{
    TarvoObjFuncStageData() = default;
    explicit TarvoObjFuncStageData(const SDObjFuncStage& record);

    int32_t id = 0;
    std::wstring name;
    int32_t item2 = 0;
    int32_t item3 = 0;
    bool flag4 = false;
    int32_t item6 = 0;
    bool flag5 = false;
};

// An advertisement auxiliary-data definition.
struct TarvoDefAuxData
{
    TarvoDefAuxData() = default;
    explicit TarvoDefAuxData(const SDDefAuxData& record);

    std::wstring name;
    int32_t id = 0;
    int32_t valueType = 0;
    int32_t choiceListId = 0;
    bool flag = false;
};

struct TarvoVirtualPathData
{
    TarvoVirtualPathData() = default;
    explicit TarvoVirtualPathData(const SDVirtualPath& record);

    int32_t id = 0;
    int32_t item2 = 0;
    std::wstring name;
    std::wstring item3;
    std::wstring item4;
    int32_t value = 0;
};

// The allowed stage changes of one workflow.
struct TarvoValidNextStageData
{
    struct NextStage
    {
        int32_t stageId = 0;
        int32_t nextStageId = 0;
        friend bool operator==(const NextStage&, const NextStage&) = default;
    };

    // Staying in a stage is always allowed; any other change only when it is listed.
    bool IsValidTransition(const NextStage& nextStage) const;

    int32_t ceId = 0;
    std::vector<NextStage> nextStages;
};
