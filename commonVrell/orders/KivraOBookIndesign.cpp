/*
 * Turns the collected document ids into one saved host book. The run first settles a file name,
 * then empties the open book of that name or creates a new one, and gathers an entry for the
 * documents it can use. The entries are sorted by page order before their files are added, and the
 * save comes last. A name that cannot be used sets an error on the order; a host exception is
 * logged and ends the run.
 */
#include "commonVrell/orders/KivraOBookIndesign.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/handles/VrellHost.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "host/kernel/HostError.h"
#include "host/kernel/HostErrorCode.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/SCErrorTypes.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaProgressManager.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
struct BookEntry
{
    // INT_MAX stands until a requested page is found, so a document without a match sorts behind
    // those that have one.
    int32_t firstPageOrder = INT_MAX;
    std::wstring file;
};

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return juce::String(a.c_str()).equalsIgnoreCase(juce::String(b.c_str()));
}

bool HasBookExtension(const std::wstring& name)
{
    const std::wstring extension = KivraOBookIndesign::kBookExtension;
    // The strict size comparison keeps a bare extension from counting: ".indb" alone gives false,
    // "A.INDB" gives true.
    return name.size() > extension.size() &&
           EqualsIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

// The open book whose file has the name, in any folder; null when none.
host::Book* FindOpenBook(host::BookList& books, const std::wstring& name)
{
    // The comparison leaves the extension out, so callers pass the name without it: "Jan.2" finds
    // an open "jan.2.indb".
    for (int i = 0; i < books.GetCount(); ++i)
        if (host::Book* book = books.GetAt(i);
            EqualsIgnoringCase(book->GetFile().getFileNameWithoutExtension().toWideCharPointer(), name))
            return book;
    return nullptr;
}

// The requested document as the book lists it; none when it is not open or never saved.
std::optional<BookEntry> EntryOf(int32_t documentId, const std::vector<int32_t>& pageIds)
{
    const KivraDocument document(documentId, kKivraDocLayout);
    BookEntry entry;
    if (!document.IsValid() || !document.GetFilePath(entry.file))
        return std::nullopt;
    std::vector<KivraPage> pages;
    document.GetPages(pages);
    // The lowest order among the requested pages wins: pages with orders 7 and 4 give 4. Ids that
    // match no page of the document change nothing, and neither do duplicates.
    for (int32_t pageId : pageIds)
        for (const KivraPage& page : pages)
            if (page.GetPageId() == pageId)
                entry.firstPageOrder = std::min(entry.firstPageOrder, page.GetOrder());
    return entry;
}
} // namespace

KivraOBookIndesign::KivraOBookIndesign(bool signalWhenDone) : KivraOrden(kOrdenBookIndesign, signalWhenDone)
{
}

void KivraOBookIndesign::Ejecutar()
{
    // The three fixed steps are creating, erasing or opening, and appending; the rest is one step
    // per document, so two documents make five.
    NorlaProgressTaskScope progress(TranslateText(L"Book Indesign"), static_cast<int>(documents_.size()) + 3);
    const auto status = [](const std::wstring& text)
    {
        NorlaProgressManager::SetTaskStatus(text);
        NorlaProgressManager::StepTask();
    };
    status(TranslateText(L"Creating the book"));
    // The name becomes the book's file name whole: a dot in it stays, so the book is found again
    // under the same name and never lands on the file of another book.
    const auto safeName = MakeSafePathComponent(bookName_);
    // "Week" and "Week.indb" both lead to "Week.indb". A refused name becomes an empty string here
    // and is caught by the next test.
    const std::wstring fileName =
        !safeName || HasBookExtension(*safeName) ? safeName.value_or(L"") : *safeName + kBookExtension;
    // The second check looks at the name with its extension, which the first one may not have
    // seen.
    if (!safeName || !MakeSafePathComponent(fileName))
    {
        SetError(ERR_CREARDOC, fmt::format(L"The book name \"{}\" cannot name a file.", bookName_));
        return;
    }
    // The extension is cut off by its length, not at the first dot, so "Jan.2.indb" is looked up
    // as "Jan.2".
    const std::wstring name = fileName.substr(0, fileName.size() - std::wstring(kBookExtension).size());
    const std::wstring path =
        PathToWide(WideToPath(KivraRepositorioLocal::ForCurrentUser().GetTempPath()) / WideToPath(fileName));

    host::Application* app = HostApplication();
    if (app == nullptr)
        return;
    host::BookList& books = app->GetBooks();
    host::Book* book = FindOpenBook(books, name);
    try
    {
        if (book != nullptr)
        {
            status(TranslateText(L"Erase content of book"));
            // The contents are read afresh on each turn, because a removal changes the list;
            // taking the front until the count is zero needs no index.
            while (book->GetContentCount() > 0)
                book->RemoveContent(book->GetContents().front());
        }
        else
        {
            status(TranslateText(L"Opening the book"));
            // The path in the temporary folder serves new books. A book that was already open
            // keeps its own file, whatever folder that is in.
            book = &books.New(juce::File(juce::String(path.c_str())));
        }
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "{}", e.what());
        // The exception has been dealt with here, so the host's global error code is put back and
        // later host work does not find it set.
        host::SetGlobalErrorCode(host::kSuccess);
        return;
    }

    std::vector<BookEntry> entries;
    for (const auto& [documentId, pageIds] : documents_)
    {
        status(
            fmt::format(fmt::runtime(TranslateText(L"Processing the document with Id: {:d}")), documentId));
        if (auto entry = EntryOf(documentId, pageIds))
            entries.push_back(std::move(*entry));
    }
    status(TranslateText(L"Append content to the book"));
    // The map yields the documents by ascending id, and the stable sort keeps that order for equal
    // pages: ids 10, 11, 12 with first orders 5, 2, 5 come out as 11, 10, 12.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BookEntry& a, const BookEntry& b)
                     { return a.firstPageOrder < b.firstPageOrder; });
    try
    {
        for (const BookEntry& entry : entries)
            book->AddContent(juce::File(juce::String(entry.file.c_str())));
        books.Save(*book);
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "{}", e.what());
        host::SetGlobalErrorCode(host::kSuccess);
    }
}
