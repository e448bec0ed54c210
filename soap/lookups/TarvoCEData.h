#pragma once
// One workflow (CE) of the server with its lookup lists. Each list is fetched from the server on
// its first request, under the workflow's lock, and kept for the life of the process, also when
// the fetch failed (the failure is shown to the user then, and the list stays empty).

#include "soap/lookups/TarvoWorkflowRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class SDCE;

class TarvoCEData
{
public:
    // The record answering for a workflow the server did not list: id 0, no name.
    TarvoCEData() = default;
    explicit TarvoCEData(const SDCE& record);
    virtual ~TarvoCEData() = default;
    TarvoCEData(const TarvoCEData&) = delete;
    TarvoCEData& operator=(const TarvoCEData&) = delete;

    int32_t GetId() const { return ceId_; }
    const std::wstring& GetName() const { return name_; }
    // 1: a template workflow.
    int32_t GetKind() const { return kind_; }

    const std::map<int32_t, TarvoPageStageData>& GetPageStages();
    // Null for a stage the workflow does not have.
    const TarvoPageStageData* GetPageStage(int32_t stageId);
    // 0 when the workflow has none.
    int32_t GetFinalPageStage();

    const std::vector<TarvoObjFuncStageData>& GetObjFuncStages();
    const std::vector<TarvoIPStageData>& GetInstPubStages();
    const std::vector<TarvoGIStageData>& GetGroupInstStages();
    const std::vector<TarvoEiStageData>& GetEiStages();
    const std::vector<TarvoDefAuxData>& GetPublicityAuxData();
    const std::vector<TarvoVirtualPathData>& GetVirtualPaths();
    // After a successful fetch one entry (possibly without pairs); after a failed one none.
    const std::vector<TarvoValidNextStageData>& GetValidNextPageStages();
    const std::vector<TarvoValidNextStageData>& GetValidNextEiStages();

private:
    template <class T>
    struct Lazy
    {
        std::vector<T> items;
        bool loaded = false;
    };

    template <class Command, class Field, class T>
    const std::vector<T>& Load(const Field& field, Lazy<T>& list);
    template <class Command>
    const std::vector<TarvoValidNextStageData>& LoadValidNext(Lazy<TarvoValidNextStageData>& list);
    void LoadPageStages();

    int32_t ceId_ = 0;
    std::map<int32_t, TarvoPageStageData> pageStages_;
    bool pageStagesLoaded_ = false;
    // Guards every lazy list of the workflow, for the whole fetch.
    std::mutex lock_;
    int32_t finalPageStage_ = 0;
    Lazy<TarvoObjFuncStageData> objFuncStages_;
    Lazy<TarvoIPStageData> instPubStages_;
    Lazy<TarvoGIStageData> groupInstStages_;
    Lazy<TarvoEiStageData> eiStages_;
    Lazy<TarvoDefAuxData> publicityAuxData_;
    Lazy<TarvoVirtualPathData> virtualPaths_;
    Lazy<TarvoValidNextStageData> validNextPageStages_;
    Lazy<TarvoValidNextStageData> validNextEiStages_;
    std::wstring name_;
    int32_t item2_ = 0;
    int32_t kind_ = 0;
    // Items 4 to 10, 14 and 15 of the workflow record; not interpreted here.
    std::array<int32_t, 7> items4To10_{};
    bool flag11_ = false;
    double item12_ = 0;
    double item13_ = 0;
    int32_t item14_ = 0;
    int32_t item15_ = 0;
};
