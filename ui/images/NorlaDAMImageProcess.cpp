/*
 * Finds the frames of a document that still need a binary, has the user decide per linked file,
 * and uploads the result. SendImagesToDAM sorts the frames by binary id, has the server check the
 * positive ones, gives known ids to frames whose link is already stored, and offers the rest in
 * the dialog. Two collections carry the result: rows_ holds one row per file for the user to edit,
 * and uriMap_ holds each frame under its link URI. UploadImages joins them by that URI, so both
 * must come from the same CollectExchangeFiles call.
 */
#include "ui/images/NorlaDAMImageProcess.h"

#include "commonVrell/handles/VrellItemLinks.h"
#include "commonVrell/handles/VrellItemPlaces.h"
#include "soap/Commands/SCCheckBinaryExist.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/images/InsertImagesDialogComp.h"
#include "ui/images/TarvoDAMAssetStore.h"

#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/NorlaProgressManager.h"

#include <filesystem>
#include <set>
#include <unordered_map>

namespace
{
constexpr int kInformationIcon = 3;

// A frame that shows no linked file (an empty frame, an embedded graphic) can never be uploaded
// nor bound: offered to each run, it would keep every later run asking the server and saying
// there is nothing to insert.
bool IsCandidateFrame(const KivraPageItem& frame)
{
    return frame.IsGraphicFrame() && !frame.IsEmbedded() && GetPageItemLinkedFile(frame).has_value();
}

bool ExistsOnDisk(const std::wstring& path)
{
    // With an error_code, exists gives false for a path that cannot be queried instead of
    // throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::exists(WideToPath(path), error);
}
} // namespace

NorlaDAMImageProcess::NorlaDAMImageProcess(const KivraDocument& document) : document_(document) {}

bool NorlaDAMImageProcess::SendImagesToDAM(bool showMessages)
{
    // The object can be run again, and leftovers of an earlier run would be offered once more.
    boundFrames_.clear();
    uriMap_.clear();
    rows_.clear();

    std::set<int32_t> edited;
    document_.GetEditedEIIds(edited);
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAllWithCells);

    std::vector<int32_t> idsToCheck;
    std::set<int32_t> idsSeen;
    std::vector<KivraPageItem> candidates;
    for (const KivraPageItem& item : items)
    {
        if (!IsCandidateFrame(item))
            continue;
        const int32_t binaryId = item.GetBinaryId();
        // A frame with id 57 is bound and checked on the server. One with id 0 is a candidate if
        // it belongs to no entity or to one edited here. One with -1, set by Ignore, fits neither
        // test and is passed over.
        if (binaryId > 0)
        {
            // Several frames can show one binary: its id is asked for once, but each frame is
            // kept.
            if (idsSeen.insert(binaryId).second)
                idsToCheck.push_back(binaryId);
            boundFrames_.push_back(item);
        }
        const int32_t eiId = item.GetEIId();
        if (binaryId == 0 && (eiId == 0 || edited.contains(eiId)))
            candidates.push_back(item);
    }
    // Frames whose ids have gone from the server are only looked at again in a run that has
    // something else to offer.
    if (candidates.empty())
        return true;

    std::map<std::wstring, int32_t> existingByURI;
    // A frame whose binary has gone joins the candidates only if its entity is being edited.
    for (const KivraPageItem& stale : CheckBoundFrames(idsToCheck, existingByURI))
        if (edited.contains(stale.GetEIId()))
            candidates.push_back(stale);

    std::vector<KivraPageItem> toUpload;
    for (KivraPageItem& candidate : candidates)
    {
        const std::wstring uri = GetPageItemLinkURI(candidate);
        // If a bound frame with id 57 shows the same link, this frame gets 57 without an upload.
        // It happens before the dialog opens, whatever the answer there. Frames without a URI are
        // not matched, as they have no link in common.
        const auto existing = uri.empty() ? existingByURI.end() : existingByURI.find(uri);
        if (existing != existingByURI.end())
            candidate.SetBinaryId(existing->second);
        else
            toUpload.push_back(candidate);
    }
    if (toUpload.empty())
    {
        SayNothingToInsert(showMessages);
        return true;
    }
    CollectExchangeFiles(document_, toUpload, uriMap_, rows_);
    // Empty when no file of the remaining frames was found on disk.
    if (uriMap_.empty())
    {
        SayNothingToInsert(showMessages);
        return true;
    }

    InsertImagesDialogComp dialog(rows_);
    if (RunDialog(dialog, L"") != 1)
        return false;
    // The dialog edited its own copy; without this step the upload would follow the initial
    // choices.
    rows_ = dialog.GetRows();
    return UploadImages();
}

std::vector<KivraPageItem>
NorlaDAMImageProcess::CheckBoundFrames(const std::vector<int32_t>& ids,
                                       std::map<std::wstring, int32_t>& existingByURI)
{
    // With no ids boundFrames_ is empty too, since both are filled from the same frames; this
    // saves a server call.
    if (ids.empty())
        return boundFrames_;
    SCCheckBinaryExist command;
    for (int32_t id : ids)
        command.Append(SCCheckBinaryExist::BinaryIds, id);
    TarvoServerCall call;
    // A failed check leaves every bound frame bound: it is offered again only when its entity
    // is edited here, and never uploaded twice because of a passing error.
    if (!call.Perform(command, nullptr, true))
        return {};

    // Keeps positions, not frames, so that one answer from the server marks every frame with that
    // id. For frames with ids 5, 5 and 9 and an answer of 5, positions 0 and 1 are marked and the
    // third frame is stale.
    std::unordered_map<int32_t, std::vector<std::size_t>> framesById;
    for (std::size_t i = 0; i < boundFrames_.size(); ++i)
        framesById[boundFrames_[i].GetBinaryId()].push_back(i);
    std::vector<bool> onServer(boundFrames_.size(), false);
    const int count = command.Count(SCCheckBinaryExist::Existing);
    for (int i = 0; i < count; ++i)
    {
        const int32_t id = command.GetAt(SCCheckBinaryExist::Existing, i);
        const auto frames = framesById.find(id);
        if (id == 0 || frames == framesById.end())
            continue;
        for (std::size_t index : frames->second)
        {
            if (const std::wstring uri = GetPageItemLinkURI(boundFrames_[index]); !uri.empty())
                existingByURI[uri] = id;
            onServer[index] = true;
        }
        // An id that the server names twice is no longer found the second time and is skipped.
        framesById.erase(frames);
    }
    std::vector<KivraPageItem> stale;
    for (std::size_t i = 0; i < boundFrames_.size(); ++i)
        if (!onServer[i])
            stale.push_back(boundFrames_[i]);
    boundFrames_ = stale;
    return stale;
}

void NorlaDAMImageProcess::SayNothingToInsert(bool showMessages) const
{
    if (showMessages)
        ShowMessage(kInformationIcon, "Tarvo", "There are no images to insert.");
}

void NorlaDAMImageProcess::CollectExchangeFiles(const KivraDocument& document,
                                                const std::vector<KivraPageItem>& frames, UriMap& uriMap,
                                                std::vector<TarvoBinariesToDAM>& rows)
{
    for (const KivraPageItem& frame : frames)
    {
        TarvoBinariesToDAM row;
        FillRow(row, document, frame);
        // FillRow's result needs no test: a row it gives up on never receives a path and drops out
        // here.
        if (!ExistsOnDisk(row.path))
            continue;
        // Must come before the emplace, after which the key is always present and no row would be
        // added. Three frames showing two files give two rows and three map entries.
        if (uriMap.find(row.linkURI) == uriMap.end())
            rows.push_back(row);
        uriMap.emplace(row.linkURI, row);
    }
}

bool NorlaDAMImageProcess::FillRow(TarvoBinariesToDAM& row, const KivraDocument& document,
                                   const KivraPageItem& frame)
{
    row.frame = frame;
    const auto linked = GetPageItemLinkedFile(frame);
    if (!linked || linked->name.empty())
        return false;
    row.fileName = linked->name;
    row.linkURI = linked->uri;
    row.path = linked->path;
    row.pageName = GetPageNameAtCenter(frame);
    row.mandatory = TarvoBinariesToDAM::ComputeMandatory(document, frame);
    if (row.mandatory)
        row.choice = frame.GetBinaryId() != 0 ? TarvoBinariesToDAM::kIgnore : TarvoBinariesToDAM::kInsert;
    else
        row.choice = TarvoLoginData::Instance().GetDamInsertDefault() ? TarvoBinariesToDAM::kInsert
                                                                      : TarvoBinariesToDAM::kNothing;
    const int32_t pathId = frame.GetVirtualPathId();
    // Without a virtual path the type stays 0, which the dialog shows as nothing selected.
    row.binaryType =
        pathId == 0 ? 0 : TarvoCEManager::Instance().GetVirtualPathValue(document.GetCEId(), pathId);
    return true;
}

bool NorlaDAMImageProcess::UploadImages()
{
    NorlaProgressManager::BeginTask(L"DAM import", static_cast<int>(rows_.size()), false, false);
    for (std::size_t i = 0; i < rows_.size(); ++i)
    {
        TarvoBinariesToDAM& row = rows_[i];
        NorlaProgressManager::SetTaskPosition(static_cast<int>(i));
        NorlaProgressManager::SetTaskStatus(L"Importing file " + row.fileName);
        // For a row that is not inserted, the choice itself is the id to write; this is how Ignore
        // leaves its -1 in the frame.
        int32_t id = row.choice;
        if (row.choice == TarvoBinariesToDAM::kInsert)
            id = DAMAssetStore().importImage(row.fileName, row.path, row.binaryType);
        row.frame.SetBinaryId(id);
        // The row carries only the first frame of its file; the others are reached through the
        // map, so one upload serves them all.
        auto [first, last] = uriMap_.equal_range(row.linkURI);
        for (auto it = first; it != last; ++it)
            it->second.frame.SetBinaryId(id);
    }
    NorlaProgressManager::EndTask();
    return true;
}
