// Server-bound libraries: their server identity in the metadata, and finding an open one by it.

#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/document/TarvoLibrary.h"

TEST_F(KivraFixture, LibrariesAreFoundByTheirServerIdOrReadOnlyMark)
{
    TarvoLibrary first, second, plain, readOnly;
    ASSERT_TRUE(first.Open(Path("first.tlib")));
    ASSERT_TRUE(second.Open(Path("second.tlib")));
    ASSERT_TRUE(plain.Open(Path("plain.tlib")));
    ASSERT_TRUE(readOnly.Open(Path("read-only.tlib")));
    first.SetLibraryId(12);
    second.SetLibraryId(13);
    readOnly.SetReadOnlyValue(13);
    // Text that is no number reads back as id 0, so the lookup for id 0 below ends at this
    // library.
    plain.SetMetadata(TarvoLibrary::kIdKey, L"not a number");

    // The flag picks the field that is matched: 13 as a server id is second, 13 as a read-only
    // value is readOnly.
    EXPECT_EQ(TarvoLibrary(13, false).GetUIDRef(), second.GetUIDRef());
    EXPECT_EQ(TarvoLibrary(13, true).GetUIDRef(), readOnly.GetUIDRef());
    EXPECT_EQ(TarvoLibrary(0, false).GetUIDRef(), plain.GetUIDRef());
    EXPECT_FALSE(TarvoLibrary(14, false).IsValid());
    EXPECT_EQ(plain.GetLibraryId(), 0);
    EXPECT_EQ(readOnly.GetReadOnlyValue(), 13);
    EXPECT_EQ(second.GetReadOnlyValue(), 0);

    std::wstring text;
    ASSERT_TRUE(second.GetMetadata(TarvoLibrary::kIdKey, text, L""));
    EXPECT_EQ(text, L"13");

    // Deleting second leaves readOnly open with its value 13, and the lookup by server id still
    // must not fall back to it.
    second.CloseAndDelete();
    EXPECT_FALSE(File("second.tlib").exists());
    EXPECT_FALSE(TarvoLibrary(13, false).IsValid());
    first.Close();
    EXPECT_TRUE(File("first.tlib").exists());
}
