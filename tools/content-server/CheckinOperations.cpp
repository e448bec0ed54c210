// What a page check-in asks besides the document operations: the stages the objects are going
// to with what those stages demand, the verification of the binaries the pages use, and the PDF
// presets of each page in the answer of the page synchronisation.
//
// A page stage demands valid layout and correct document styles when it is the workflow's final
// page stage or comes after it. A binary is verified when its stage is one that closes binaries
// of its file type (item 5 of the stage in lookups/BinaryStages/<file type>). The presets of a
// workflow's pages are lookups/PagePresets/<workflow>: item 0 the preset id, item 1 the ids of
// alternative presets, item 2 the export text, item 3 whether the PDF is made only with the
// page's entity.
#include "tools/content-server/DocumentOperationsSupport.h"

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCGetObjectStageInfo.h"
#include "soap/Commands/SCVerifyBinaries.h"
#include "soap/records/LookupRecords.h"
#include "soap/records/WorkflowRecords.h"

#include <string>

#include <fmt/xchar.h>

using namespace document_operations;

namespace
{
constexpr int32_t kPageKind = 5;
constexpr int32_t kEntityKind = 6;
constexpr int32_t kRemovedPage = 2;

// The order of a page stage in its workflow; the final stage's order, or 0 when unknown.
std::pair<int32_t, int32_t> StageOrder(ContentModel& content, int32_t ceId, int32_t stageId)
{
    const auto stages = content.Store().Lookup("PageStages", std::to_string(ceId));
    if (!stages)
        return {0, 0};
    const int32_t finalStage = wire::Get(*stages, IntField<1>{});
    int32_t order = 0, finalOrder = 0;
    for (const WireItem& stage : wire::Entries(*stages, 0))
    {
        if (wire::Get(stage, SDCEPageStage::StageId) == stageId)
            order = wire::Get(stage, SDCEPageStage::Order);
        if (wire::Get(stage, SDCEPageStage::StageId) == finalStage)
            finalOrder = wire::Get(stage, SDCEPageStage::Order);
    }
    return {order, finalOrder};
}

WireItem PageStageInfo(ContentModel& content, int32_t pageId, int32_t targetStage)
{
    const auto page = content.Store().Find(SOPage::kKind, pageId);
    if (!page)
        Fail(ERR_NO_PAGINA, fmt::format(L"Page {} does not exist.", pageId));
    const int32_t current = wire::Get(*page, SOPage::PageStageId);
    const auto [order, finalOrder] =
        StageOrder(content, wire::Get(*page, SOPage::WorkflowId), targetStage != 0 ? targetStage : current);
    const bool demanding = finalOrder != 0 && order >= finalOrder;
    WireItem info = wire::New<SDObjectStageInfo>();
    wire::Set(info, SDObjectStageInfo::ObjectId, pageId);
    wire::Set(info, SDObjectStageInfo::ObjectKind, kPageKind);
    wire::Set(info, SDObjectStageInfo::StageId, current);
    wire::Set(info, SDObjectStageInfo::NeedsValidation, demanding);
    wire::Set(info, SDObjectStageInfo::NeedsDocStyles, demanding);
    wire::Set(info, SDObjectStageInfo::Name, wire::Get(*page, SOPage::Name));
    return info;
}

WireItem EntityStageInfo(ContentModel& content, int32_t entityId)
{
    const auto entity = content.Store().Find(SOInfEntity::kKind, entityId);
    if (!entity)
        Fail(ERR_NOEI, fmt::format(L"Information entity {} does not exist.", entityId));
    WireItem info = wire::New<SDObjectStageInfo>();
    wire::Set(info, SDObjectStageInfo::ObjectId, entityId);
    wire::Set(info, SDObjectStageInfo::ObjectKind, kEntityKind);
    wire::Set(info, SDObjectStageInfo::StageId, wire::Get(*entity, SOInfEntity::StageId));
    wire::Set(info, SDObjectStageInfo::NeedsValidation, false);
    wire::Set(info, SDObjectStageInfo::NeedsDocStyles, false);
    wire::Set(info, SDObjectStageInfo::Name, wire::Get(*entity, SOInfEntity::Name));
    return info;
}

void GetObjectStageInfo(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> answers;
    for (const WireItem& object : wire::Get(request.params, SCGetObjectStageInfo::Objects))
    {
        const int32_t id = wire::Get(object, SDObjectStageInfo::ObjectId);
        switch (wire::Get(object, SDObjectStageInfo::ObjectKind))
        {
        case kPageKind:
            answers.push_back(PageStageInfo(content, id, wire::Get(object, SDObjectStageInfo::StageId)));
            break;
        case kEntityKind:
            answers.push_back(EntityStageInfo(content, id));
            break;
        default:
            Fail(ERR_ERROR_INTERNO, L"Only pages and information entities have stages here.");
        }
    }
    reply.data = WireItem::Array({WireItem::Array(std::move(answers))});
}

bool ClosesBinary(ContentModel& content, int32_t binaryId)
{
    const auto binary = content.Store().Find(SOBinaries::kKind, binaryId);
    if (!binary)
        return false;
    const auto stages =
        content.Store().Lookup("BinaryStages", std::to_string(wire::Get(*binary, SOBinaries::FileTypeId)));
    if (!stages)
        return false;
    for (const WireItem& stage : wire::Entries(*stages, 0))
        if (wire::Get(stage, SDBinaryStage::Id) == wire::Get(*binary, SOBinaries::StageId))
            return wire::Get(stage, SDBinaryStage::Item5);
    return false;
}

void VerifyBinaries(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    bool verified = true;
    for (int32_t id : wire::Get(request.params, SCVerifyBinaries::BinaryIds))
        verified = verified && ClosesBinary(content, id);
    reply.data = WireItem::Array({WireItem::Bool(verified)});
}

WireItem PresetInfo(ContentModel& content, int32_t presetId)
{
    WireItem info = wire::New<SDPresetInfo>();
    wire::Set(info, SDPresetInfo::Id, presetId);
    if (auto found = content.Presets().find(presetId); found != content.Presets().end())
    {
        wire::Set(info, SDPresetInfo::Name, wire::Get(found->second, SDPresetInfo::Name));
        wire::Set(info, SDPresetInfo::Version, wire::Get(found->second, SDPresetInfo::Version));
    }
    return info;
}
} // namespace

namespace document_operations
{
void AddPagePresets(ContentModel& content, const ContentModel::Document& document,
                    std::vector<WireItem>& rows)
{
    const auto presets =
        content.Store().Lookup("PagePresets", std::to_string(wire::Get(document.record, SDInfoDoc::CEId)));
    if (!presets)
        return;
    const int32_t presetId = wire::Get(*presets, IntField<0>{});
    const WireItem main = PresetInfo(content, presetId);
    std::vector<WireItem> offered = {main};
    for (const WireItem& alternative : wire::Entries(*presets, 1))
        if (alternative.kind == WireItem::Kind::Int)
            offered.push_back(PresetInfo(content, alternative.integer));
    for (WireItem& row : rows)
    {
        if (wire::Get(row, SDInfoSyncDocPages::ChangeKind) == kRemovedPage)
            continue;
        wire::Set(row, SDInfoSyncDocPages::PresetId, presetId);
        wire::Set(row, SDInfoSyncDocPages::PresetName, wire::Get(main, SDPresetInfo::Name));
        wire::Set(row, SDInfoSyncDocPages::PresetVersion, wire::Get(main, SDPresetInfo::Version));
        wire::Set(row, SDInfoSyncDocPages::ExportText, wire::Get(*presets, TextField<2>{}));
        wire::Set(row, SDInfoSyncDocPages::EIBound, wire::Get(*presets, BoolField<3>{}));
        wire::Put(row, SDInfoSyncDocPages::Presets.kPosition, WireItem::Array(offered));
    }
}
} // namespace document_operations

void InstallCheckinOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    Handle(server, model, SCGetObjectStageInfo::kCode, GetObjectStageInfo);
    Handle(server, model, SCVerifyBinaries::kCode, VerifyBinaries);
}
