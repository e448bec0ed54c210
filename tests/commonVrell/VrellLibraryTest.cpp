/*
 * Checks the library handle against real files in the temporary folder: metadata read back as text
 * or numbers, what closing does to the file, and a file it must refuse. Between them the tests
 * watch the handle's results, the application's count of open libraries and the file on disk.
 */
#include "tests/commonVrell/VrellFixture.h"

#include "commonVrell/handles/VrellLibrary.h"

TEST_F(VrellFixture, LibraryMetadataAsTextAndNumbers)
{
    VrellLibrary library;
    ASSERT_TRUE(library.Open(Path("assets.tlib")));
    std::wstring path;
    ASSERT_TRUE(library.GetFilePath(path));
    EXPECT_EQ(path, Path("assets.tlib"));

    int number = 0;
    EXPECT_TRUE(library.GetMetadataInt(L"ID", number, 42)) << "never written: the default";
    EXPECT_EQ(number, 42);
    EXPECT_TRUE(library.SetMetadataInt(L"ID", 1234));
    EXPECT_TRUE(library.SetMetadata(L"Bad", L"12a"));
    EXPECT_TRUE(library.SetMetadata(L"Empty", L""));
    EXPECT_TRUE(library.GetMetadataInt(L"ID", number, 0));
    EXPECT_EQ(number, 1234);
    // 7 is neither a stored value nor the default, so it shows that a failed conversion leaves the
    // output alone.
    number = 7;
    EXPECT_FALSE(library.GetMetadataInt(L"Bad", number, 0));
    EXPECT_EQ(number, 7);
    std::wstring text;
    // A stored empty text reads like a missing entry: the fallback is returned.
    EXPECT_TRUE(library.GetMetadata(L"Empty", text, L"fallback"));
    EXPECT_EQ(text, L"fallback");

    library.Close();
    VrellLibrary again;
    ASSERT_TRUE(again.Open(Path("assets.tlib")));
    // A second handle reads with default 0, so 1234 must have come from the file.
    EXPECT_TRUE(again.GetMetadataInt(L"ID", number, 0));
    EXPECT_EQ(number, 1234);
    again.Close();
    EXPECT_FALSE(again.SetMetadata(L"ID", L"1")) << "closed: the handle dangles";
    EXPECT_FALSE(VrellLibrary().GetMetadata(L"ID", text, L""));
}

TEST_F(VrellFixture, LibraryCloseDeletesTheFileOnlyWhenAsked)
{
    struct Case
    {
        int deleteOnClose;
        bool kept;
    };
    // The value 2 keeps the file, so a plain nonzero test would not do. The deleting case comes
    // last; the second and third rounds reopen the file that the round before kept.
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{1, false}})
    {
        SCOPED_TRACE(c.deleteOnClose);
        VrellLibrary library;
        ASSERT_TRUE(library.Open(Path("lib.tlib")));
        library.SetDeleteOnClose(c.deleteOnClose);
        library.Close();
        EXPECT_EQ(App().GetLibraries().GetCount(), 0);
        EXPECT_EQ(File("lib.tlib").existsAsFile(), c.kept);
    }

    // A library whose file is already gone closes quietly.
    VrellLibrary gone;
    ASSERT_TRUE(gone.Open(Path("gone.tlib")));
    File("gone.tlib").deleteFile();
    gone.SetDeleteOnClose(1);
    gone.Close();
    EXPECT_EQ(App().GetLibraries().GetCount(), 0);
    EXPECT_FALSE(File("gone.tlib").exists());
}

TEST_F(VrellFixture, LibraryOpenRefusesADocumentFile)
{
    host::Document& doc = App().NewDocument(L"doc");
    App().SaveDocumentAs(doc, File("doc.tdoc"));
    VrellLibrary library;
    // A refused file must not stay behind in the list of open libraries.
    EXPECT_FALSE(library.Open(Path("doc.tdoc")));
    EXPECT_EQ(App().GetLibraries().GetCount(), 0);
}
