/*
 * Finds the workflow for an id and passes the question on to it, adding lookups by stage or path
 * id on top of its lists. Going through GetCE makes sure the workflow list has been asked for
 * before it is searched; the workflow then fetches the list in question itself. Instance yields
 * the substituted manager when one is set and the process's own otherwise, so a reference taken
 * from it before a substitution still leads to the earlier manager.
 */
#include "soap/lookups/TarvoCEManager.h"

#include "soap/Commands/SCGetCE.h"
#include "soap/access/TarvoServerCall.h"

#include <atomic>

namespace
{
// Searches in list order and returns the first match, so a duplicate id further on is not seen.
template <class T>
std::wstring NameOf(const std::vector<T>& stages, int32_t stageId)
{
    for (const T& stage : stages)
        if (stage.id == stageId)
            return stage.name;
    return {};
}
} // namespace

namespace
{
// Null means that the process's own manager is in force.
std::atomic<TarvoCEManager*> substitute{nullptr};
} // namespace

TarvoCEManager& TarvoCEManager::Instance()
{
    if (TarvoCEManager* scoped = substitute.load())
        return *scoped;
    static TarvoCEManager manager;
    return manager;
}

// Returns the pointer that was in force so that the caller can put it back. With A set and then B,
// the second call returns A, and passing A again ends B's turn; scopes must therefore end in the
// reverse order of their start.
TarvoCEManager* TarvoCEManager::Substitute(TarvoCEManager* manager)
{
    return substitute.exchange(manager);
}

void TarvoCEManager::LoadCEs()
{
    if (loaded_)
        return;
    TarvoServerCall call;
    SCGetCE command;
    if (call.Perform(command, nullptr, true))
    {
        const int count = command.Count(SCGetCE::CEs);
        for (int i = 0; i < count; ++i)
        {
            SDCE record;
            // A repeated id replaces the earlier workflow object. Each one lives on the heap
            // because it holds a mutex and cannot be copied or moved.
            if (command.GetElement(SCGetCE::CEs, i, record))
                ces_[record.Get(SDCE::CEId)] = std::make_unique<TarvoCEData>(record);
        }
    }
    // Asked once per process, whatever the answer.
    loaded_ = true;
}

const std::map<int32_t, std::unique_ptr<TarvoCEData>>& TarvoCEManager::GetCEs()
{
    LoadCEs();
    return ces_;
}

// Unlisted ids all share the default workflow, including the lists it has loaded. Those are
// requested with its own id, 0, and not with the id passed in here.
TarvoCEData& TarvoCEManager::GetCE(int32_t ceId)
{
    LoadCEs();
    auto found = ces_.find(ceId);
    return found != ces_.end() ? *found->second : default_;
}

const std::map<int32_t, TarvoPageStageData>& TarvoCEManager::GetPageStages(int32_t ceId)
{
    return GetCE(ceId).GetPageStages();
}

std::wstring TarvoCEManager::GetPageStageName(int32_t ceId, int32_t stageId)
{
    const TarvoPageStageData* stage = GetCE(ceId).GetPageStage(stageId);
    return stage != nullptr ? stage->name : std::wstring();
}

int32_t TarvoCEManager::GetPageStageColour(int32_t ceId, int32_t stageId)
{
    const TarvoPageStageData* stage = GetCE(ceId).GetPageStage(stageId);
    return stage != nullptr ? stage->colour : 0;
}

int32_t TarvoCEManager::GetFinalPageStage(int32_t ceId)
{
    return GetCE(ceId).GetFinalPageStage();
}

// Compares the stages' order values, not their ids. With final stage 7 at order 50, stage 9 at
// order 60 becomes 7, while stage 3 at order 20 stays 3. Stage 7 itself meets the equality and
// stays 7.
int32_t TarvoCEManager::GetEffectivePageStage(int32_t ceId, int32_t stageId)
{
    TarvoCEData& ce = GetCE(ceId);
    const int32_t finalStageId = ce.GetFinalPageStage();
    if (finalStageId == 0)
        return stageId;
    const TarvoPageStageData* stage = ce.GetPageStage(stageId);
    const TarvoPageStageData* finalStage = ce.GetPageStage(finalStageId);
    if (stage == nullptr || finalStage == nullptr)
        return stageId;
    return stage->order >= finalStage->order ? finalStageId : stageId;
}

const std::vector<TarvoObjFuncStageData>& TarvoCEManager::GetObjFuncStages(int32_t ceId)
{
    return GetCE(ceId).GetObjFuncStages();
}

const std::vector<TarvoIPStageData>& TarvoCEManager::GetInstPubStages(int32_t ceId)
{
    return GetCE(ceId).GetInstPubStages();
}

const std::vector<TarvoGIStageData>& TarvoCEManager::GetGroupInstStages(int32_t ceId)
{
    return GetCE(ceId).GetGroupInstStages();
}

const std::vector<TarvoEiStageData>& TarvoCEManager::GetEiStages(int32_t ceId)
{
    return GetCE(ceId).GetEiStages();
}

const std::vector<TarvoDefAuxData>& TarvoCEManager::GetPublicityAuxData(int32_t ceId)
{
    return GetCE(ceId).GetPublicityAuxData();
}

const std::vector<TarvoVirtualPathData>& TarvoCEManager::GetVirtualPaths(int32_t ceId)
{
    return GetCE(ceId).GetVirtualPaths();
}

const std::vector<TarvoValidNextStageData>& TarvoCEManager::GetValidNextPageStages(int32_t ceId)
{
    return GetCE(ceId).GetValidNextPageStages();
}

const std::vector<TarvoValidNextStageData>& TarvoCEManager::GetValidNextEiStages(int32_t ceId)
{
    return GetCE(ceId).GetValidNextEiStages();
}

std::wstring TarvoCEManager::GetInstPubStageName(int32_t ceId, int32_t stageId)
{
    return NameOf(GetInstPubStages(ceId), stageId);
}

std::wstring TarvoCEManager::GetEiStageName(int32_t ceId, int32_t stageId)
{
    return NameOf(GetEiStages(ceId), stageId);
}

// A known path whose value is 0 gives the same result as an unknown one.
int32_t TarvoCEManager::GetVirtualPathValue(int32_t ceId, int32_t pathId)
{
    for (const TarvoVirtualPathData& path : GetVirtualPaths(ceId))
        if (path.id == pathId)
            return path.value;
    return 0;
}

// An unlisted id is judged by the default workflow's kind, which is 0.
bool TarvoCEManager::IsTemplateCE(int32_t ceId)
{
    return GetCE(ceId).GetKind() == SDCE::kTemplateKind;
}
