// The book order: the book file in the user's temporary folder, the open layout documents among
// those requested in the order of their first requested page, the open book of the same name
// reused and emptied, and names that would not make one safe file name.

#include "tests/commonVrell/OrderServerFixture.h"

#include "commonVrell/document/NorlaVrellPageData.h"
#include "commonVrell/orders/KivraOBookIndesign.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "host/model/Book.h"
#include "host/ui/ScriptedFrontEnd.h"

#include "common/FileUtils.h"
#include "common/SCErrorTypes.h"

#include <filesystem>

#include <fmt/xchar.h>

namespace fs = std::filesystem;

namespace
{
// The helpers save layout documents with chosen page ids and orders, run an order that must
// succeed, and read the resulting book back from its file. A test makes its documents first, fills
// the order, and then compares the files the book lists.
class BookOrder : public OrderServerFixture
{
protected:
    // A saved server layout document whose pages have the server ids and orders given.
    juce::File SavedDocument(int32_t docId, const std::vector<std::pair<int32_t, int32_t>>& pages)
    {
        KivraDocument doc =
            NewServerDocument(fmt::format(L"doc{}", docId), static_cast<int>(pages.size()), docId);
        std::vector<KivraPage> handles;
        doc.GetPages(handles);
        for (std::size_t i = 0; i < pages.size(); ++i)
        {
            NorlaVrellPageData(handles[i]).SetPageId(pages[i].first);
            handles[i].SetOrder(pages[i].second);
        }
        doc.SaveRecord();
        const juce::File file = File(fmt::format("doc{}.tdoc", docId));
        // EXPECT_TRUE, since gtest's ASSERT macros do not compile in a function that returns a
        // value.
        EXPECT_TRUE(doc.SaveAs(file.getFullPathName().toWideCharPointer(), false));
        return file;
    }
    fs::path Temp() const { return WideToPath(KivraRepositorioLocal::ForCurrentUser().GetTempPath()); }
    // The files of the saved book, in book order.
    std::vector<juce::File> SavedBook(const fs::path& file)
    {
        // A list separate from App().GetBooks(), so the contents come from the file and not from
        // the book the order holds open.
        host::BookList books;
        host::Book& book = books.Open(juce::File(file.string()));
        std::vector<juce::File> files;
        for (host::UID entry : book.GetContents())
            files.push_back(book.GetContentFile(entry));
        return files;
    }
    host::ScriptedFrontEnd& UI()
    {
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    void Run(KivraOBookIndesign& order)
    {
        order.Run();
        EXPECT_EQ(order.GetErrorCode(), 0);
    }
};
} // namespace

// The lowest order among a document's requested pages decides, not the first AddPage call:
// document 10 asks for orders 8 and 7 and counts as 7, document 20 asks for 9 and 3 and counts as
// 3, so 20 comes before 10.
TEST_F(BookOrder, OpenDocumentsGoInTheOrderOfTheirFirstRequestedPage)
{
    const juce::File late = SavedDocument(10, {{101, 7}, {102, 8}});
    const juce::File early = SavedDocument(20, {{201, 3}, {202, 9}});
    const juce::File notFound = SavedDocument(30, {{301, 1}});
    SavedDocument(40, {{401, 2}});
    // Document 40 has a file but is no longer open, so the book leaves it out.
    App().CloseDocument(*App().FindDocument(File("doc40.tdoc")));
    KivraDocument unsaved = NewServerDocument(L"unsaved", 1, 50);
    unsaved.SaveRecord();
    NorlaVrellPageData(unsaved.GetPageByIndex(0)).SetPageId(501);

    KivraOBookIndesign order(false);
    order.SetBookName(L"Weekly");
    // Document 30 has no page 999, so it goes last, although it is requested first and its own
    // page has order 1.
    order.AddPage(30, 999);
    order.AddPage(10, 102);
    order.AddPage(10, 101);
    order.AddPage(20, 202);
    order.AddPage(20, 201);
    order.AddPage(40, 401);
    order.AddPage(50, 501);
    order.AddPage(60, 601);
    Run(order);

    EXPECT_EQ(SavedBook(Temp() / "Weekly.indb"), (std::vector<juce::File>{early, late, notFound}));
    std::vector<std::wstring> shown;
    for (const host::RecordedUI& progress : UI().GetRecorded("progress"))
        shown.push_back(progress.title.empty() ? progress.text : L"[" + progress.title + L"]");
    // Documents are processed by ascending id, not as requested, and those left out of the book
    // (40, 50 and 60) are announced as well.
    EXPECT_EQ(shown, (std::vector<std::wstring>{
                         L"[Book Indesign]", L"Creating the book", L"Opening the book",
                         L"Processing the document with Id: 10", L"Processing the document with Id: 20",
                         L"Processing the document with Id: 30", L"Processing the document with Id: 40",
                         L"Processing the document with Id: 50", L"Processing the document with Id: 60",
                         L"Append content to the book"}));
    EXPECT_TRUE(UI().GetOpenProgress().empty());
    ASSERT_EQ(App().GetBooks().GetCount(), 1);
    EXPECT_FALSE(App().GetBooks().GetAt(0)->IsModified());
}

TEST_F(BookOrder, AnOpenBookOfTheNameIsEmptiedAndReusedWhereverItIs)
{
    const juce::File first = SavedDocument(10, {{101, 1}});
    const juce::File second = SavedDocument(20, {{201, 2}});
    // This file differs from the requested name in upper and lower case, extension included, and
    // lies outside the temporary folder; the order must find it all the same.
    host::Book& elsewhere = App().GetBooks().New(File("weekly.INDB"));
    elsewhere.AddContent(second);
    host::Book& other = App().GetBooks().New(File("Other.indb"));
    other.AddContent(second);

    KivraOBookIndesign order(false);
    order.SetBookName(L"WEEKLY");
    order.AddPage(10, 101);
    Run(order);

    // The second document, put in above, is gone, and reading the file shows that the reused book
    // was saved in its own place.
    EXPECT_EQ(SavedBook(File("weekly.INDB").getFullPathName().toStdString()), std::vector<juce::File>{first});
    EXPECT_FALSE(fs::exists(Temp() / "WEEKLY.indb"));
    EXPECT_EQ(other.GetContentCount(), 1);
    EXPECT_EQ(App().GetBooks().GetCount(), 2);
}

TEST_F(BookOrder, WithEveryDocumentClosedTheBookIsMadeEmpty)
{
    KivraOBookIndesign order(false);
    order.SetBookName(L"Empty");
    // No document 77 is made here; the order still succeeds and writes a book without entries.
    order.AddPage(77, 1);
    Run(order);
    EXPECT_TRUE(SavedBook(Temp() / "Empty.indb").empty());
}

TEST_F(BookOrder, TheNameIsTheWholeFileNameAndNeverReachesAnotherBook)
{
    const juce::File doc = SavedDocument(10, {{101, 1}});
    // A book named "a" is open from the temporary folder; a request for "a.b" must not touch it.
    host::Book& a = App().GetBooks().New(juce::File((Temp() / "a.indb").string()));
    a.AddContent(doc);
    App().GetBooks().Save(a);

    // The second run meets a.b.indb still open from the first. One entry and a count of two books
    // afterwards show that it was reused and not filled twice.
    for (int run = 0; run < 2; ++run)
    {
        KivraOBookIndesign order(false);
        order.SetBookName(L"a.b");
        order.AddPage(10, 101);
        Run(order);
    }
    EXPECT_EQ(SavedBook(Temp() / "a.b.indb"), std::vector<juce::File>{doc});
    EXPECT_EQ(a.GetContentCount(), 1);
    EXPECT_EQ(App().GetBooks().GetCount(), 2);

    // A name that already ends in .indb gets no second extension, and an order without pages still
    // writes its book.
    KivraOBookIndesign named(false);
    named.SetBookName(L"Named.indb");
    Run(named);
    EXPECT_TRUE(fs::exists(Temp() / "Named.indb"));
}

TEST_F(BookOrder, ANameThatCannotNameAFileIsRefusedAndNothingIsWritten)
{
    // The length 3 keeps the null character and the b after it in the string. With .indb added,
    // 252 characters become 257, above the usual file name limit of 255.
    for (const std::wstring& name :
         std::vector<std::wstring>{L"", L"..", std::wstring(L"a\0b", 3), std::wstring(252, L'x')})
    {
        KivraOBookIndesign order(false);
        order.SetBookName(name);
        order.Run();
        EXPECT_EQ(order.GetErrorCode(), ERR_CREARDOC);
        EXPECT_FALSE(order.GetMessage().empty());
    }
    EXPECT_EQ(App().GetBooks().GetCount(), 0);
    EXPECT_TRUE(fs::is_empty(Temp()));

    // Separators become part of the one name.
    KivraOBookIndesign order(false);
    // Each slash becomes an underscore, so the dots no longer climb folders and the book stays in
    // the temporary folder.
    order.SetBookName(L"../../escape");
    Run(order);
    EXPECT_TRUE(fs::exists(Temp() / ".._.._escape.indb"));
}
