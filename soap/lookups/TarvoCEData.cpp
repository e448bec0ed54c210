/*
 * Holds one workflow's own fields and fetches its lists from the server when they are first asked
 * for. The constructor copies the fields out of the workflow record; the getters go through three
 * loaders, which take the lock, return at once when the list's flag is set, and otherwise send a
 * command carrying the workflow id and store the records it brings. The getters hand out
 * references that are read after the lock is released, which works because a list is not changed
 * again once its flag is set.
 */
#include "soap/lookups/TarvoCEData.h"

#include "soap/Commands/SCGetCEPageStages.h"
#include "soap/Commands/SCGetDefAuxDataPublicity.h"
#include "soap/Commands/SCGetEiStages.h"
#include "soap/Commands/SCGetGroupInstStages.h"
#include "soap/Commands/SCGetInstPubStages.h"
#include "soap/Commands/SCGetObjFuncStages.h"
#include "soap/Commands/SCGetValidNextEIStages.h"
#include "soap/Commands/SCGetValidNextPageStages.h"
#include "soap/Commands/SCGetVirtualPath.h"
#include "soap/access/TarvoServerCall.h"

#include <type_traits>

TarvoCEData::TarvoCEData(const SDCE& record)
    : ceId_(record.Get(SDCE::CEId)), name_(record.Get(SDCE::Name)), item2_(record.Get(SDCE::Item2)),
      kind_(record.Get(SDCE::Kind)), items4To10_{record.Get(SDCE::Item4), record.Get(SDCE::Item5),
                                                 record.Get(SDCE::Item6), record.Get(SDCE::Item7),
                                                 record.Get(SDCE::Item8), record.Get(SDCE::Item9),
                                                 record.Get(SDCE::Item10)},
      flag11_(record.Get(SDCE::Flag) != 0), item12_(record.Get(SDCE::Item12)),
      item13_(record.Get(SDCE::Item13)), item14_(record.Get(SDCE::Item14)), item15_(record.Get(SDCE::Item15))
{
}

// Command names the request and Field the list within its answer; each record read is turned into
// a T. An unreadable record is dropped, except among the virtual paths: of three records with the
// second unreadable, another list keeps two, while the virtual paths keep three, with a
// default-built entry at index 1.
template <class Command, class Field, class T>
const std::vector<T>& TarvoCEData::Load(const Field& field, Lazy<T>& list)
{
    // Held through the server call, so a second thread asking this workflow for a list waits
    // instead of sending the same request again.
    std::lock_guard<std::mutex> guard(lock_);
    if (list.loaded)
        return list.items;
    TarvoServerCall call;
    Command command;
    command.Set(Command::CEId, ceId_);
    if (call.Perform(command, nullptr, true))
    {
        const int count = command.Count(field);
        for (int i = 0; i < count; ++i)
        {
            typename Field::Element record;
            if (command.GetElement(field, i, record))
                list.items.emplace_back(record);
            else if constexpr (std::is_same_v<T, TarvoVirtualPathData>)
                list.items.emplace_back(); // every index of the answer keeps its place
        }
    }
    list.loaded = true;
    return list.items;
}

// Gathers all pairs of the answer into a single entry stamped with the workflow's id, where Load
// adds one item per record. The entry is added even when the answer holds no pairs, so an empty
// list tells a failed fetch from a workflow without transitions.
template <class Command>
const std::vector<TarvoValidNextStageData>& TarvoCEData::LoadValidNext(Lazy<TarvoValidNextStageData>& list)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (list.loaded)
        return list.items;
    TarvoServerCall call;
    Command command;
    command.Set(Command::CEId, ceId_);
    if (call.Perform(command, nullptr, true))
    {
        TarvoValidNextStageData transitions;
        transitions.ceId = ceId_;
        const int count = command.Count(Command::Transitions);
        for (int i = 0; i < count; ++i)
        {
            SDValidNextStage record;
            if (command.GetElement(Command::Transitions, i, record))
                transitions.nextStages.push_back(
                    {record.Get(SDValidNextStage::StageId), record.Get(SDValidNextStage::NextStageId)});
        }
        list.items.push_back(std::move(transitions));
    }
    list.loaded = true;
    return list.items;
}

// Fills the stage map and the final stage from one answer, which is why both sit behind one flag
// and are not loaded through Load.
void TarvoCEData::LoadPageStages()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (pageStagesLoaded_)
        return;
    TarvoServerCall call;
    SCGetCEPageStages command;
    command.Set(SCGetCEPageStages::CEId, ceId_);
    if (call.Perform(command, nullptr, true))
    {
        const int count = command.Count(SCGetCEPageStages::Stages);
        for (int i = 0; i < count; ++i)
        {
            SDCEPageStage record;
            // When two records carry the same stage id, the later one overwrites the earlier.
            if (command.GetElement(SCGetCEPageStages::Stages, i, record))
                pageStages_[record.Get(SDCEPageStage::StageId)] = TarvoPageStageData(record);
        }
        finalPageStage_ = command.Get(SCGetCEPageStages::FinalStageId);
    }
    pageStagesLoaded_ = true;
}

const std::map<int32_t, TarvoPageStageData>& TarvoCEData::GetPageStages()
{
    LoadPageStages();
    return pageStages_;
}

// The pointer leads into the kept map, which is not altered after its load, so it stays usable for
// as long as this workflow object lives.
const TarvoPageStageData* TarvoCEData::GetPageStage(int32_t stageId)
{
    LoadPageStages();
    auto found = pageStages_.find(stageId);
    return found != pageStages_.end() ? &found->second : nullptr;
}

int32_t TarvoCEData::GetFinalPageStage()
{
    LoadPageStages();
    return finalPageStage_;
}

const std::vector<TarvoObjFuncStageData>& TarvoCEData::GetObjFuncStages()
{
    return Load<SCGetObjFuncStages>(SCGetObjFuncStages::Stages, objFuncStages_);
}

const std::vector<TarvoIPStageData>& TarvoCEData::GetInstPubStages()
{
    return Load<SCGetInstPubStages>(SCGetInstPubStages::Stages, instPubStages_);
}

const std::vector<TarvoGIStageData>& TarvoCEData::GetGroupInstStages()
{
    return Load<SCGetGroupInstStages>(SCGetGroupInstStages::Stages, groupInstStages_);
}

const std::vector<TarvoEiStageData>& TarvoCEData::GetEiStages()
{
    return Load<SCGetEiStages>(SCGetEiStages::Stages, eiStages_);
}

const std::vector<TarvoDefAuxData>& TarvoCEData::GetPublicityAuxData()
{
    return Load<SCGetDefAuxDataPublicity>(SCGetDefAuxDataPublicity::Definitions, publicityAuxData_);
}

const std::vector<TarvoVirtualPathData>& TarvoCEData::GetVirtualPaths()
{
    return Load<SCGetVirtualPath>(SCGetVirtualPath::VirtualPaths, virtualPaths_);
}

const std::vector<TarvoValidNextStageData>& TarvoCEData::GetValidNextPageStages()
{
    return LoadValidNext<SCGetValidNextPageStages>(validNextPageStages_);
}

const std::vector<TarvoValidNextStageData>& TarvoCEData::GetValidNextEiStages()
{
    return LoadValidNext<SCGetValidNextEIStages>(validNextEiStages_);
}
