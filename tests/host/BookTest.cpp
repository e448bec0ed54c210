// Books: content entries naming document files, saved in the host's format and read back, and
// the files a book list refuses.

#include "host/files/DocumentFile.h"
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace host;

namespace
{
class BookTest : public testing::Test
{
protected:
    juce::File File(const std::string& name) const { return juce::File((folder_ / name).string()); }
    // The file is on disk when this returns, which AddContent needs, as it refuses a missing file.
    // The document is left open in the application.
    juce::File SavedDocument(const std::string& name)
    {
        Document& doc = App().NewDocument(juce::String(name).toWideCharPointer());
        const juce::File file = File(name + ".tdoc");
        App().SaveDocumentAs(doc, file);
        return file;
    }
    Application& App() { return session_.GetApplication(); }

    // Members are destroyed in reverse order: the context goes before the session it refers to,
    // and the folder goes last, after the session that worked on its files.
    TempFolder folder_{"books"};
    Session session_;
    ScopedExecutionContext context_{session_};
};
} // namespace

TEST_F(BookTest, ContentsSurviveSaveAndReopenInBookOrder)
{
    const juce::File first = SavedDocument("first"), second = SavedDocument("second"),
                     third = SavedDocument("third");
    BookList& books = App().GetBooks();
    Book& book = books.New(File("weekly.indb"));
    // New writes the file at once, before any Save.
    EXPECT_TRUE(File("weekly.indb").existsAsFile());
    EXPECT_EQ(books.Find(File("weekly.indb")), &book);
    // Comparing addresses shows that opening a book already open gives the same object, not a
    // second copy.
    EXPECT_EQ(&books.Open(File("weekly.indb")), &book);

    book.AddContent(second);
    // Entries go in as second, first, third; removing the middle one by its UID must leave second,
    // third.
    const UID middle = book.AddContent(first);
    book.AddContent(third);
    book.RemoveContent(middle);
    EXPECT_TRUE(book.IsModified());
    books.Save(book);
    EXPECT_FALSE(book.IsModified());
    books.Close(book);
    // With no book left open, the next Open has to read the saved file instead of handing back the
    // object in memory.
    EXPECT_EQ(books.GetCount(), 0);

    Book& again = books.Open(File("weekly.indb"));
    const std::vector<UID> contents = again.GetContents();
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(again.GetContentFile(contents[0]), second);
    EXPECT_EQ(again.GetContentFile(contents[1]), third);
    // The root UID names no content entry. Asking for its file gives an empty File, while
    // RemoveContent throws for the same UID.
    EXPECT_EQ(again.GetContentFile(Database::kRootUID), juce::File());
}

TEST_F(BookTest, ANewBookReplacesAnUnopenedFileButNotAnOpenBook)
{
    BookList& books = App().GetBooks();
    Book& old = books.New(File("b.indb"));
    old.AddContent(SavedDocument("d"));
    books.Save(old);
    // The path is refused while a book is open on it; after Close the same call succeeds.
    EXPECT_THROW(books.New(File("b.indb")), HostError);
    books.Close(old);

    Book& fresh = books.New(File("b.indb"));
    EXPECT_EQ(fresh.GetContentCount(), 0);
    books.Close(fresh);
    // The old book was saved with one entry and the new one is closed without a Save call, so zero
    // here shows that the replacement reached the disk too.
    EXPECT_EQ(books.Open(File("b.indb")).GetContentCount(), 0);
}

TEST_F(BookTest, WhatIsNotABookOrNotADocumentIsRefused)
{
    const juce::File document = SavedDocument("doc");
    const juce::File library = File("lib.tlib");
    App().GetLibraries().Open(library);
    File("plain.txt").replaceWithText("not a host file");
    BookList& books = App().GetBooks();

    // A document, a library, a text file and a path with no file each have to throw.
    for (const juce::File& file : {document, library, File("plain.txt"), File("missing.indb")})
    {
        SCOPED_TRACE(file.getFileName().toStdString());
        EXPECT_THROW(books.Open(file), HostError);
    }
    // A refused file must not stay behind in the list of open books.
    EXPECT_EQ(books.GetCount(), 0);

    Book& book = books.New(File("book.indb"));
    // The saved document is left out here because it is valid content. The book's own file takes
    // its place, since a book is not a document.
    for (const juce::File& file : {library, File("plain.txt"), File("book.indb"), File("missing.tdoc")})
    {
        SCOPED_TRACE(file.getFileName().toStdString());
        EXPECT_THROW(book.AddContent(file), HostError);
    }
    EXPECT_EQ(book.GetContentCount(), 0);
    EXPECT_THROW(book.RemoveContent(Database::kRootUID), HostError);
}
