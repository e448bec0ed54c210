#pragma once
// The server's workflows (CEs) and their stages, definitions, virtual paths and allowed stage
// changes: the workflow list is fetched on the first request, each workflow's lists on their
// first request, and all of it is kept for the life of the process, also when a fetch failed.
// A workflow id the server did not list is answered by one default workflow (id 0).
// The workflow list itself is loaded without a lock: its callers run on the main thread.

#include "soap/lookups/TarvoCEData.h"

#include <map>
#include <memory>

class ScopedFreshLookups;

class TarvoCEManager
{
public:
    // The one manager of the process (or of the innermost ScopedFreshLookups).
    static TarvoCEManager& Instance();

    // Tests make their own to watch a first use.
    TarvoCEManager() = default;
    TarvoCEManager(const TarvoCEManager&) = delete;
    TarvoCEManager& operator=(const TarvoCEManager&) = delete;

    const std::map<int32_t, std::unique_ptr<TarvoCEData>>& GetCEs();
    // The workflow's record, or the default one.
    TarvoCEData& GetCE(int32_t ceId);

    const std::map<int32_t, TarvoPageStageData>& GetPageStages(int32_t ceId);
    // Empty for an unknown stage.
    std::wstring GetPageStageName(int32_t ceId, int32_t stageId);
    // 0xRRGGBB; 0 for an unknown stage.
    int32_t GetPageStageColour(int32_t ceId, int32_t stageId);
    int32_t GetFinalPageStage(int32_t ceId);
    // The final stage for a stage at or beyond it in the workflow's order, otherwise the stage
    // itself (also when either stage is unknown, or the workflow has no final stage).
    int32_t GetEffectivePageStage(int32_t ceId, int32_t stageId);

    const std::vector<TarvoObjFuncStageData>& GetObjFuncStages(int32_t ceId);
    const std::vector<TarvoIPStageData>& GetInstPubStages(int32_t ceId);
    const std::vector<TarvoGIStageData>& GetGroupInstStages(int32_t ceId);
    const std::vector<TarvoEiStageData>& GetEiStages(int32_t ceId);
    const std::vector<TarvoDefAuxData>& GetPublicityAuxData(int32_t ceId);
    const std::vector<TarvoVirtualPathData>& GetVirtualPaths(int32_t ceId);
    const std::vector<TarvoValidNextStageData>& GetValidNextPageStages(int32_t ceId);
    const std::vector<TarvoValidNextStageData>& GetValidNextEiStages(int32_t ceId);

    // Empty for an unknown stage.
    std::wstring GetInstPubStageName(int32_t ceId, int32_t stageId);
    std::wstring GetEiStageName(int32_t ceId, int32_t stageId);
    // 0 for an unknown path.
    int32_t GetVirtualPathValue(int32_t ceId, int32_t pathId);
    bool IsTemplateCE(int32_t ceId);

private:
    friend class ScopedFreshLookups;
    // Puts the manager in the place of the process's one (null: the process's one again); the
    // manager it replaces.
    static TarvoCEManager* Substitute(TarvoCEManager* manager);

    void LoadCEs();

    std::map<int32_t, std::unique_ptr<TarvoCEData>> ces_;
    bool loaded_ = false;
    TarvoCEData default_;
};
