/*
 * Reads and changes one page through the host's model, checking the stored reference anew in each
 * call instead of caching a document. Positions given relative to the page or its margins are
 * turned into spread coordinates by adding the page's corner. Copying and pasting with layers
 * belong together: the copy fills the layer names, indices, flags and origin that the paste on
 * another page needs. Failures come back as false, zero, a null handle or untouched outputs.
 */
#include "commonVrell/handles/VrellPage.h"

#include "commonVrell/handles/VrellHost.h"
#include "commonVrell/handles/VrellItemCollections.h"
#include "commonVrell/handles/VrellPageItem.h"

#include "host/kernel/Application.h"
#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/kernel/HostErrorCode.h"
#include "host/model/PageItems.h"
#include "host/model/Pages.h"
#include "host/output/PdfExport.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "soap/session/TarvoLoginData.h"

#include <algorithm>
#include <typeinfo>

namespace
{
// Adds the offset to the page's top left corner. For a page whose bounds start at (612, 0), the
// point (36, 48) becomes (648, 48).
PMPoint ToSpread(const host::Document& doc, host::UID page, double x, double y)
{
    const auto b = doc.GetBounds(page);
    return {b.getX() + x, b.getY() + y};
}

std::wstring Upper(const std::wstring& text)
{
    return juce::String(text.c_str()).toUpperCase().toWideCharPointer();
}
} // namespace

VrellPage::~VrellPage() = default;

// Narrows LiveDocument to UIDs that are pages, so a handle on some other object behaves like a
// null one in the methods that start here.
host::Document* VrellPage::Doc() const
{
    host::Document* doc = LiveDocument();
    return doc != nullptr && doc->GetType(uid_) == host::ObjectType::Page ? doc : nullptr;
}

int VrellPage::GetPageSide() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return 0;
    switch (host::Pages::GetPageType(*doc, uid_))
    {
    case host::PageType::Left:
        return 3;
    case host::PageType::Unisided:
        return 1;
    case host::PageType::Right:
        return 2;
    }
    return 0;
}

// Swaps left and right: 3 becomes 2 and 2 becomes 3. A page that is gone has side 0 and falls to
// the default, so the server gets 1 for it.
int VrellPage::GetServerPageSide() const
{
    switch (GetPageSide())
    {
    case 3:
        return 2;
    case 2:
        return 3;
    default:
        return 1;
    }
}

int VrellPage::GetPageNumber() const
{
    const host::Document* doc = Doc();
    // The host's index counts from zero, so the first page gives 1 and 0 is left to mean that
    // there is no page.
    return doc == nullptr ? 0 : host::Pages::GetPageIndex(*doc, uid_) + 1;
}

std::wstring VrellPage::GetPageName() const
{
    const host::Document* doc = Doc();
    return doc == nullptr ? std::wstring() : host::Pages::GetPageString(*doc, uid_, true);
}

int VrellPage::GetPageNumberValue() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return 0;
    try
    {
        // Parses the page's text in the "C" locale, so the user's regional settings have no say.
        // Text that does not convert is logged and gives 0, the same answer as for a missing page.
        return WideToInt(host::Pages::GetPageString(*doc, uid_, false), "C");
    }
    catch (const std::bad_cast& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
        return 0;
    }
}

host::UIDRef VrellPage::GetSpread() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return gNull;
    const host::UID spread = host::Pages::GetSpreadOf(*doc, uid_);
    return spread == host::kInvalidUID ? gNull : host::UIDRef{database_, spread};
}

PMPoint VrellPage::GetOrigin() const
{
    const host::Document* doc = Doc();
    return doc == nullptr ? PMPoint{} : ToSpread(*doc, uid_, 0.0, 0.0);
}

PMPoint VrellPage::GetMarginBoxCorner() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return {};
    const auto m = host::Pages::GetMargins(*doc, uid_);
    return ToSpread(*doc, uid_, m.left, m.top);
}

PMPoint VrellPage::GetMarginOrigin() const
{
    return GetMarginBoxCorner();
}

// Leaves both outputs untouched when there is no page, so callers should set them first. With
// inner bounds from 0 to 612 and side margins of 36, the width is 612 - 36 - (0 + 36) = 540.
void VrellPage::GetMarginAreaSize(double& width, double& height) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    const auto b = host::Pages::GetInnerBounds(*doc, uid_);
    const auto m = host::Pages::GetMargins(*doc, uid_);
    width = b.getRight() - m.right - (b.getX() + m.left);
    height = b.getBottom() - m.bottom - (b.getY() + m.top);
}

void VrellPage::GetSize(double& width, double& height) const
{
    // Only the UID's presence is checked here, not that it is a page; the outputs stay as they
    // were when it is gone.
    const host::Document* doc = LiveDocument();
    if (doc == nullptr)
        return;
    const auto b = host::Pages::GetInnerBounds(*doc, uid_);
    width = b.getWidth();
    height = b.getHeight();
}

void VrellPage::GetSpreadBounds(double& x, double& y, double& width, double& height) const
{
    const host::Document* doc = LiveDocument();
    if (doc == nullptr)
        return;
    // Carries the page's own rectangle into the spread's coordinates. For a rotated page the
    // result is the upright box around it, which can be larger than GetSize tells.
    const auto b =
        host::Pages::GetInnerBounds(*doc, uid_).transformedBy(host::Pages::InnerToSpread(*doc, uid_));
    x = b.getX();
    y = b.getY();
    width = b.getWidth();
    height = b.getHeight();
}

// Appends to the caller's list without clearing it. A group is listed only with `groups` and
// opened only with `descend`, so groups false and descend true gives a group's contents without
// the group. Other items are listed in either case, and `descend` is passed on to the collector
// for them.
void VrellPage::GetPageItems(host::UIDList& list, bool descend, bool texts, bool groups, bool cells) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    list.database = database_;
    for (host::UID item : host::Pages::GetItemsOnPage(*doc, uid_))
    {
        const host::UIDRef ref{database_, item};
        if (doc->GetType(item) == host::ObjectType::Group)
        {
            // The list may already hold this group, from the caller or from an earlier step of the
            // loop, so it is added only once.
            if (groups && std::find(list.uids.begin(), list.uids.end(), item) == list.uids.end())
                list.uids.push_back(item);
            if (descend)
                CollectPageItems(ref, list, true, texts, groups, cells);
            continue;
        }
        list.uids.push_back(item);
        CollectPageItems(ref, list, descend, texts, groups, cells);
    }
}

bool VrellPage::Delete()
{
    host::Document* doc = Doc();
    if (doc == nullptr)
        return false;
    try
    {
        host::Pages::DeletePage(*doc, uid_);
        return true;
    }
    catch (const host::HostError& e)
    {
        // Here the host's error code is set to failure with the message, whereas ExportPDF resets
        // it to success. The handle keeps its UID after a successful delete, but then finds no
        // live page.
        host::SetGlobalErrorCode(host::kFailure, e.what());
        return false;
    }
}

// Copies the items to the host's clipboard and records each one's layer as an index into `names`.
// The lists are appended to, so they should start empty, and they go to PasteItemsWithLayers
// unchanged, because that reads them by position.
bool VrellPage::CopyItemsWithLayers(const std::vector<VrellPageItem>& items, PMPoint& origin,
                                    std::vector<std::wstring>& names, std::vector<int>& indices,
                                    std::vector<bool>& flags) const
{
    const host::Document* doc = Doc();
    host::Application* app = HostApplication();
    if (doc == nullptr || app == nullptr)
        return false;
    origin = GetMarginOrigin();
    // Goes from the last item to the first. Items A, B, C on layers Text, Art, Text are met as C,
    // B, A and give names Text, Art with indices 0, 1, 0.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        const host::UID layer =
            doc->Contains(it->GetUID()) ? doc->GetItemLayer(it->GetUID()) : host::kInvalidUID;
        if (layer == host::kInvalidUID)
            continue;
        const std::wstring name = doc->GetObjectName(layer);
        auto found = std::find(names.begin(), names.end(), name);
        // Inserting may move the vector's storage, so the search result is replaced by the
        // iterator that insert returns; the subtraction below then works for new and known names
        // alike.
        if (found == names.end())
            found = names.insert(names.end(), name);
        indices.push_back(static_cast<int>(found - names.begin()));
        flags.push_back(host::PageItems::IsOnGuideLayer(*doc, it->GetUID()));
    }
    if (items.empty())
        return false;
    host::UIDList list;
    AppendItemsToUIDList(items, list);
    try
    {
        return app->GetClipboard().Copy(*doc, list.uids) == host::kSuccess;
    }
    catch (const host::HostError&)
    {
        return false;
    }
}

// Pastes onto this page's spread, then moves each item to the layer of its recorded name. On an
// early return `pasted` is untouched; otherwise its former contents are replaced.
void VrellPage::PasteItemsWithLayers(host::UIDList& pasted, const std::vector<std::wstring>& names,
                                     const std::vector<int>& indices, const std::vector<bool>& flags,
                                     const PMPoint& sourceOrigin) const
{
    host::Document* doc = Doc();
    host::Application* app = HostApplication();
    if (doc == nullptr || app == nullptr || app->GetClipboard().IsEmpty())
        return;
    // The paste needs some layer to land on: the active one, or the document's first when none is
    // active.
    host::UID target = host::PageItems::GetActiveLayer(*doc);
    if (target == host::kInvalidUID && !doc->GetLayers().empty())
        target = doc->GetLayers().front();
    const PMPoint origin = GetMarginOrigin();
    std::vector<host::UID> items;
    try
    {
        // Shifting by the difference of the margin corners keeps each item's place relative to the
        // margins. From (36, 36) to (648, 48) everything moves by (612, 12).
        items = app->GetClipboard().Paste(*doc, doc->GetParent(uid_), target, origin.x - sourceOrigin.x,
                                          origin.y - sourceOrigin.y);
    }
    catch (const host::HostError&)
    {
        return;
    }
    pasted.database = database_;
    pasted.uids = items;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        std::wstring name;
        // Indices come from the caller, so both the position and the value are range checked. An
        // item without a usable name, or whose layer this document lacks, stays on the layer it
        // was pasted to.
        if (i < indices.size() && indices[i] >= 0 && static_cast<std::size_t>(indices[i]) < names.size())
            name = names[static_cast<std::size_t>(indices[i])];
        const bool flag = i < flags.size() && flags[i];
        const host::UID layer = name.empty() ? host::kInvalidUID : host::PageItems::FindLayer(*doc, name);
        if (layer == host::kInvalidUID)
            continue;
        // A locked item cannot change layers: unlock it for the move and lock it again.
        const bool locked = host::PageItems::IsLocked(*doc, items[i]);
        host::CommandSequence sequence(*doc, "Move to Layer");
        if (locked)
            host::PageItems::SetLocked(*doc, {database_, {items[i]}}, false);
        host::PageItems::MoveToLayer(*doc, items[i], layer);
        // The guide flag has to be set before the lock state is restored in the last step.
        if (flag)
            host::PageItems::SetOnGuideLayer(*doc, items[i], true);
        host::PageItems::SetLocked(*doc, {database_, {items[i]}}, locked);
    }
}

VrellPageItem VrellPage::CreateFrame(bool relativeToMargins, double x, double y, double width,
                                     double height) const
{
    host::Document* doc = Doc();
    if (doc == nullptr || doc->GetLayers().empty())
        return {};
    const PMPoint corner = relativeToMargins ? GetMarginBoxCorner() : GetOrigin();
    try
    {
        // The frame goes on the document's first layer, not the active one, and on the spread that
        // is the page's parent. If the host throws, the caller gets a null handle.
        const host::UID frame =
            doc->CreateFrame(doc->GetParent(uid_), doc->GetLayers().front(),
                             {corner.x + x, corner.y + y, width, height}, host::FrameContent::Unassigned);
        return VrellPageItem(database_, frame);
    }
    catch (const host::HostError&)
    {
        return {};
    }
}

void VrellPage::SetFramePlacement(const VrellPageItem& item, bool relativeToMargins, double x, double y,
                                  double width, double height) const
{
    host::Document* doc = Doc();
    if (doc == nullptr || !doc->Contains(item.GetUID()) ||
        doc->GetType(item.GetUID()) != host::ObjectType::Frame)
        return;
    const PMPoint corner = relativeToMargins ? GetMarginBoxCorner() : GetOrigin();
    const PMPoint target{corner.x + x, corner.y + y};
    host::CommandSequence sequence(*doc, "Place Frame");
    // The move takes a distance and the resize a full rectangle, so the old bounds are read first.
    // A frame at (100, 100) meant for (136, 150) moves by (36, 50) and then gets its new size at
    // that corner.
    const auto bounds = doc->GetBounds(item.GetUID());
    host::Pages::Move(*doc, item.GetUID(), target.x - bounds.getX(), target.y - bounds.getY());
    host::Pages::Resize(*doc, item.GetUID(), {target.x, target.y, width, height});
}

bool VrellPage::ExportPDF(const std::wstring& path, const std::wstring& presetName, double* width,
                          double* height, const std::wstring& pageText) const
{
    const host::Document* doc = Doc();
    host::Application* app = HostApplication();
    if (doc == nullptr || app == nullptr)
        return false;
    const auto size = host::Pages::GetPageSizePreference(*doc);
    if (!size)
        return false;
    // The size comes from the document's page size preference, not from this page's bounds. It is
    // written before the preset is looked up, so the caller has it even when the export then
    // fails.
    if (width != nullptr)
        *width = size->first;
    if (height != nullptr)
        *height = size->second;
    const host::PdfPreset* chosen = nullptr;
    // This local copy must live until the export has run, because `chosen` points into it.
    const auto presets = app->GetPdfPresets().GetPresets();
    for (const auto& preset : presets)
        if (Upper(preset.name) == Upper(presetName))
        {
            chosen = &preset;
            break;
        }
    if (chosen == nullptr)
    {
        static constexpr std::wstring_view pattern = L"Preset {} NO encontrado";
        LogWideFormat(Logger::Error, pattern.data(), pattern.size(), presetName);
        return false;
    }
    host::PdfExportRequest request;
    request.pageText = pageText;
    // The login's PDF-export flag asks for two further settings of the export's preferences.
    if (TarvoLoginData::Instance().GetPdfExportFlag())
    {
        request.settings[1] = 1;
        request.settings[2] = 2;
    }
    try
    {
        host::PdfExport::ExportPage(*doc, uid_, *chosen, juce::File(juce::String(path.c_str())), request);
        return true;
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
        // The failure is reported by the log and the false result alone; the host's own error
        // state is cleared.
        host::SetGlobalErrorCode(host::kSuccess);
        return false;
    }
}
