/*
 * Carries out a document handle's work by checking the handle against the running application and
 * then asking the host. The handle is only a database pointer and a root UID, so most methods
 * start with Doc(), which yields nullptr once the document is no longer open, and they then return
 * an empty or neutral result. Open and AttachToFrontDocument set the pair, and a completed Close
 * resets it to null. Failures while opening, saving or deleting are caught here and turned into a
 * return value, a global error code or both. The item lists are gathered by the shared collecting
 * functions, with this class choosing the starting points and the options.
 */
#include "commonVrell/handles/VrellDocument.h"

#include "commonVrell/handles/VrellContentEdits.h"
#include "commonVrell/handles/VrellHost.h"
#include "commonVrell/handles/VrellItemCollections.h"
#include "commonVrell/handles/VrellItemHierarchy.h"
#include "commonVrell/handles/VrellPage.h"
#include "commonVrell/handles/VrellPageItem.h"

#include "host/kernel/Application.h"
#include "host/kernel/BackgroundTasks.h"
#include "host/kernel/HostError.h"
#include "host/kernel/HostErrorCode.h"
#include "host/model/PageItems.h"
#include "host/model/Pages.h"
#include "host/text/Composer.h"
#include "host/text/Footnotes.h"
#include "host/text/Tables.h"
#include "host/text/TextFonts.h"
#include "host/text/TextStories.h"

#include "common/Logger.h"
#include "common/TextConversions.h"

namespace
{
juce::File FileOf(const std::wstring& path)
{
    return juce::File(juce::String(path.c_str()));
}

// Blocks until the document has no unfinished background task, pumping the application's tasks on
// each round. Without an application it returns at once.
void WaitForBackgroundWork(const host::Document& doc)
{
    host::Application* app = HostApplication();
    while (app != nullptr && host::HasUnfinishedBackgroundTasks(doc))
        host::GetBackgroundTasks(*app);
}
} // namespace

VrellDocument::~VrellDocument() = default;

// The gate for the other methods: it returns the document only when the handle points at a root
// and the application still lists that document as open. A non-null result therefore also proves
// that HostApplication() is not null, which SaveAs, Save, Close and BringToFront rely on.
host::Document* VrellDocument::Doc() const
{
    host::Document* doc = HostDocument();
    host::Application* app = HostApplication();
    return doc != nullptr && uid_ == host::Database::kRootUID && app != nullptr && app->IsOpen(doc) ? doc
                                                                                                    : nullptr;
}

bool VrellDocument::Open(const std::wstring& path, bool flag)
{
    host::Application* app = HostApplication();
    if (app == nullptr)
        return false;
    try
    {
        host::Document& doc = app->OpenDocument(FileOf(path), flag);
        // Reached only when the host has opened the document, so a failed call leaves the handle
        // on whatever it pointed at before.
        database_ = &doc;
        uid_ = host::Database::kRootUID;
        return true;
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Info, "{}", e.what());
        // The failure is this call's result: the host shows no alert of its own.
        host::SetGlobalErrorCode(host::kSuccess);
        return false;
    }
}

bool VrellDocument::AttachToFrontDocument()
{
    host::Application* app = HostApplication();
    if (app == nullptr || app->GetFrontDocument() == nullptr)
        return false;
    // As in Open, the handle changes only on success; without a front document it keeps its
    // earlier target.
    database_ = app->GetFrontDocument();
    uid_ = host::Database::kRootUID;
    return true;
}

bool VrellDocument::SaveAs(const std::wstring& path, bool scheduled)
{
    host::Document* doc = Doc();
    host::Application* app = HostApplication();
    if (doc == nullptr)
        return false;
    const juce::File file = FileOf(path);
    // The save-as command would start the document's setting again: it carries the current one.
    const uint32_t setting = doc->GetSaveAsSetting();
    // A scheduled save returns true as soon as it is queued. Its later failure can reach nobody
    // through the result and is left in the global error code. The task captures the document
    // pointer, file and setting by value and not this handle, so the handle may be destroyed
    // before it runs.
    if (scheduled)
    {
        // Runs on the message thread after the caller's command; the document may be gone then.
        juce::MessageManager::callAsync(
            [doc, file, setting]
            {
                host::Application* current = HostApplication();
                if (current == nullptr || !current->IsOpen(doc))
                    return;
                try
                {
                    current->SaveDocumentAs(*doc, file, setting);
                }
                catch (const host::HostError& e)
                {
                    host::SetGlobalErrorCode(host::kFailure, e.what());
                }
            });
        if (doc->GetSaveAsSetting() != setting)
            doc->SetSaveAsSetting(setting);
        return true;
    }
    try
    {
        app->SaveDocumentAs(*doc, file, setting);
        // The setting is compared again after the save and put back only if the host changed it.
        // When the save throws, this step is skipped.
        if (doc->GetSaveAsSetting() != setting)
            doc->SetSaveAsSetting(setting);
        return true;
    }
    catch (const host::HostError& e)
    {
        host::SetGlobalErrorCode(host::kFailure, e.what());
        return false;
    }
}

// Writes the document only when it is modified. A handle without an open document and an
// unmodified document both count as saved, so false means that a needed save had no target file or
// was refused by the host.
bool VrellDocument::Save()
{
    host::Document* doc = Doc();
    if (doc == nullptr)
        return true;
    bool saved = true;
    if (doc->IsModified())
    {
        host::Application& app = *HostApplication();
        try
        {
            // Three cases: a document with a file that accepts saving goes back to that file;
            // otherwise the remembered file is used through save-as; with neither, the result is
            // false and nothing is written.
            if (doc->GetFile() != juce::File() && !doc->State().saveInPlaceRefused)
                app.SaveDocument(*doc);
            else if (doc->State().rememberedFile == juce::File())
                saved = false;
            else
                app.SaveDocumentAs(*doc, doc->State().rememberedFile);
        }
        catch (const host::HostError& e)
        {
            host::SetGlobalErrorCode(host::kFailure, e.what());
            saved = false;
        }
    }
    // Also waits after a failed or unneeded save, so on return the document has no background work
    // pending.
    WaitForBackgroundWork(*doc);
    return saved;
}

void VrellDocument::Close()
{
    host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    // The flag is cleared ahead of the check for a refused close, so the document counts as
    // unmodified whichever way the call ends.
    doc->SetModified(false);
    // Background tasks may still be using the document, so they are finished before it can be
    // closed.
    WaitForBackgroundWork(*doc);
    if (doc->State().closeRefused)
        return;
    HostApplication()->CloseDocument(*doc);
    // The document is gone after the close, so the handle drops its pointer rather than keep one
    // that leads nowhere.
    database_ = gNull.database;
    uid_ = gNull.uid;
}

// Follows the same choice of file as Save: the document's own file unless it is missing or refuses
// saving in place, then the remembered one. On false the path argument is left untouched.
bool VrellDocument::GetFilePath(std::wstring& path) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return false;
    juce::File file = doc->GetFile();
    if (file == juce::File() || doc->State().saveInPlaceRefused)
        file = doc->State().rememberedFile;
    if (file == juce::File())
        return false;
    path = AFileToWString(file);
    return true;
}

std::wstring VrellDocument::GetName() const
{
    const host::Document* doc = Doc();
    return doc == nullptr ? std::wstring() : doc->GetName();
}

// Appends without clearing, so pages already in the vector stay in front.
void VrellDocument::GetPages(std::vector<VrellPage>& pages) const
{
    if (const host::Document* doc = Doc())
        for (host::UID page : doc->GetAllPages())
            pages.emplace_back(database_, page);
}

// The index counts from 0 over the whole document. With 3 pages, 0 to 2 are valid, while -1 and 3
// give a null page, as does an entry without a valid UID.
VrellPage VrellDocument::GetPageByIndex(int index) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr || index < 0)
        return {};
    const auto pages = doc->GetAllPages();
    if (index >= static_cast<int>(pages.size()) ||
        pages[static_cast<std::size_t>(index)] == host::kInvalidUID)
        return {};
    return VrellPage(database_, pages[static_cast<std::size_t>(index)]);
}

int VrellDocument::GetPageCount() const
{
    const host::Document* doc = Doc();
    return doc == nullptr ? 0 : static_cast<int>(doc->GetAllPages().size());
}

VrellPage VrellDocument::GetCurrentPage() const
{
    host::Application* app = HostApplication();
    host::Document* front = app == nullptr ? nullptr : app->GetFrontDocument();
    if (front == nullptr || !front->State().hasLayoutView)
        return {};
    host::UID page = front->State().currentPage;
    // The recorded page may have been deleted since, so the document's first page stands in for
    // it; with no pages at all the result is a null page.
    if (!front->Contains(page))
    {
        const auto pages = front->GetAllPages();
        page = pages.empty() ? host::kInvalidUID : pages.front();
    }
    return page == host::kInvalidUID ? VrellPage() : VrellPage(database_, page);
}

void VrellDocument::CollectSpreadItems(host::UIDList& list, bool descend, bool masters, bool texts,
                                       bool cells) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    // Walks either the master spreads or the ordinary ones, never both in one call. The spreads
    // themselves are not listed, only what lies on them. The fixed true asks for groups to be
    // listed as items of their own.
    for (host::UID spread : masters ? doc->GetMasterSpreads() : doc->GetSpreads())
        CollectPageItems({database_, spread}, list, descend, texts, true, cells);
}

void VrellDocument::GetPageItems(std::vector<VrellPageItem>& items, bool descend, bool masters, bool texts,
                                 bool cells) const
{
    host::UIDList list;
    CollectSpreadItems(list, descend, masters, texts, cells);
    for (host::UID uid : list.uids)
    {
        VrellPageItem item(database_, uid);
        // The skip test is applied only here, so CollectSpreadItems can return more items than
        // this method for the same options.
        if (!item.IsSkipped())
            items.push_back(item);
    }
}

// Works on the application's current selection, whichever document that belongs to, and sets the
// list's database to match. The selected items come first-hand from the selection; recurse opens
// groups and withTexts follows the text of selected frames.
void VrellDocument::GetSelectedItems(host::UIDList& list, bool recurse, bool withTexts, bool flag) const
{
    host::Application* app = HostApplication();
    if (app == nullptr)
        return;
    const host::UIDList& selection = app->GetSelection();
    const host::Document* doc = dynamic_cast<const host::Document*>(selection.database);
    if (doc == nullptr)
        return;
    list.database = selection.database;
    for (host::UID uid : selection.uids)
    {
        const host::UIDRef ref{selection.database, uid};
        // A selected item is added before its contents and without a check for duplicates.
        list.uids.push_back(uid);
        if (recurse && doc->GetType(uid) == host::ObjectType::Group)
        {
            // The false leaves nested groups out of the list, though their contents are still
            // walked. The group has been handled in full after this, so the text step below is
            // only for other items.
            CollectPageItems(ref, list, true, withTexts, false, flag);
            continue;
        }
        if (withTexts)
            if (const auto story = GetStoryOfFrame(ref); !story.IsNull())
                CollectInlineItems(story, list, recurse, true, false, flag);
    }
}

void VrellDocument::CollectAnchoredItems(const host::UIDRef& story, int start, int length,
                                         host::UIDList& list, const VrellItemWalk& options) const
{
    // A story of another document holds nothing of this one.
    if (story.database != database_)
        return;
    // The walk takes an end position instead of a length: start 5 with length 3 becomes 5 to 8,
    // with 8 not included in the count.
    CollectStoryItems(story, start, start + length, list, options);
}

bool VrellDocument::DeletePageItems(const std::vector<VrellPageItem>& items)
{
    host::Document* doc = Doc();
    if (doc == nullptr || items.empty())
        return true;
    host::UIDList list;
    AppendItemsToUIDList(items, list);
    try
    {
        // All items go to the host in one call. A refusal shows in the global error code and not
        // in the result.
        host::PageItems::DeleteItems(*doc, list.uids);
    }
    catch (const host::HostError& e)
    {
        host::SetGlobalErrorCode(host::kFailure, e.what());
    }
    return true;
}

void VrellDocument::RefreshLayout()
{
    // Only counts the request in the document's state; no layout is computed here.
    if (host::Document* doc = Doc())
        ++doc->State().layoutRefreshes;
}

void VrellDocument::BringToFront()
{
    host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    doc->State().hasLayoutView = true;
    HostApplication()->SetFrontDocument(doc);
}

bool VrellDocument::HasMissingFonts() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return false;
    // Looks at one font name per story and stops at the first that is not installed.
    for (host::UID story : host::TextStories::GetStories(*doc))
        if (!host::ApplicationFonts::IsInstalled(host::TextStories::GetFontName(*doc, story)))
            return true;
    return false;
}

// Looks for an overset story that has a frame outside the master pages. Stories without frames are
// passed over, since there is no place to judge them by, and so are those whose first frame lies
// on a master page.
bool VrellDocument::HasOversetText() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return false;
    const auto stories = host::TextStories::GetStories(*doc);
    for (auto it = stories.rbegin(); it != stories.rend(); ++it)
    {
        if (!host::Composer::IsOverset(*doc, *it))
            continue;
        const auto frames = host::TextStories::GetFrames(*doc, *it);
        if (frames.empty())
            continue;
        // The story's first frame stands for the whole chain. It is turned into its graphic frame
        // first, because the master page test is asked of a page item.
        const VrellPageItem frame(GetEnclosingGraphicFrameOf({database_, frames.front()}));
        if (!frame.IsOnMasterPage())
            return true;
    }
    return false;
}

void VrellDocument::CollectStories(host::UIDList& list) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    list.database = database_;
    // Keeps the list free of invalid and repeated UIDs, including those that were in it before the
    // call. The search is linear, so the order of first appearance is preserved.
    const auto add = [&list](host::UID text)
    {
        if (text != host::kInvalidUID &&
            std::find(list.uids.begin(), list.uids.end(), text) == list.uids.end())
            list.uids.push_back(text);
    };
    // Stories of anchored text frames are stories of the document too, so one walk finds all;
    // the texts of a story's table cells and footnotes follow their story.
    for (host::UID story : host::TextStories::GetStories(*doc))
    {
        add(story);
        // For a story with one footnote and a table of two cells the list gains the story, then
        // the note's text and the two cell texts, in the order in which the story owns them.
        for (host::UID owned :
             host::TextStories::GetOwnedItems(*doc, story, 0, host::TextStories::GetLength(*doc, story)))
        {
            if (doc->GetType(owned) == host::ObjectType::Footnote)
                add(host::Footnotes::GetText(*doc, owned));
            if (doc->GetType(owned) == host::ObjectType::Table)
                for (host::UID cell : host::Tables::GetCells(*doc, owned))
                    add(host::Tables::GetCellText(*doc, cell));
        }
    }
}

ArrayPtrIDHyperlink VrellDocument::GetHyperlinks(int kind) const
{
    // A handle without an open document passes a null database, so the array is still built, from
    // a holder that names no document.
    DocumentHyperlinkList holder(Doc() == nullptr ? nullptr : database_, uid_);
    ArrayPtrIDHyperlink array(holder, kind);
    // The holder must stay filled until the array has been built from it, so the release comes
    // last. The method for destinations keeps the same order.
    holder.Release();
    return array;
}

ArrayPtrIDHyperlinkDestination VrellDocument::GetHyperlinkDestinations(int kind) const
{
    DocumentHyperlinkList holder(Doc() == nullptr ? nullptr : database_, uid_);
    ArrayPtrIDHyperlinkDestination array(holder, kind);
    holder.Release();
    return array;
}

void VrellDocument::PrepareForDrawing()
{
    if (host::Document* doc = Doc())
        ++doc->State().drawPreparations;
}

bool VrellDocument::GetSecondStateFlag() const
{
    const host::Document* doc = Doc();
    return doc != nullptr && doc->State().readOnly;
}

void VrellDocument::GetOpenDocuments(std::vector<VrellDocument>& documents)
{
    // Adds to the vector without clearing it; without an application nothing is added.
    if (host::Application* app = HostApplication())
        for (host::Document* doc : app->GetDocuments())
            documents.emplace_back(doc, host::Database::kRootUID);
}

VrellDocument FindOpenDocumentByName(const std::wstring& name)
{
    std::vector<VrellDocument> documents;
    VrellDocument::GetOpenDocuments(documents);
    // Names need not be unique among open documents; the application's order decides which one is
    // returned.
    for (const auto& doc : documents)
        if (doc.GetName() == name)
            return doc;
    return {};
}
