/*
 * Covers encoding, fingerprints, text conversion and file handling against real files in a
 * temporary folder. Expected values come from fixed examples, from the openssl tool or from
 * reading the file back. Failing writes are provoked with a path below a regular file and with
 * /dev/full, where the moment of the failure depends on buffering. The text converter is tried
 * both inside and outside the XML library's lifetime, since its shared transcoder exists just
 * within it.
 */
#include "common/Encodings.h"
#include "common/FileUtils.h"
#include "common/NorlaFile.h"
#include "common/NorlaXMLChConv.h"
#include "tests/common/FoundationTestHelpers.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <random>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
constexpr int kRead = static_cast<int>(std::ios::in | std::ios::binary);
constexpr int kWrite = static_cast<int>(std::ios::out | std::ios::binary);

std::wstring Wide(const fs::path& path)
{
    return path.wstring();
}

// The file clock may count from another epoch than the system clock, so the time is converted and
// not copied.
void SetWriteTime(const fs::path& path, time_t when)
{
    const auto system = std::chrono::system_clock::from_time_t(when);
    fs::last_write_time(path, std::chrono::file_clock::from_sys(system));
}
} // namespace

// One leftover byte gives two characters and two padding signs, two bytes give three and one. The
// last row, 0xFB 0xFF, splits into 62, 63 and 60, which are +, / and 8, so it pins the standard
// alphabet and the handling of bytes above 127.
TEST(Base64Encode, PadsToWholeGroups)
{
    const struct
    {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Base64Encode(bytes), c.expected) << c.bytes;
    }
}

TEST(Sha1Base64, MatchesOpensslOnAFile)
{
    TempFolder folder;
    // A fixed seed makes the same 150000 bytes on each run, so a mismatch can be repeated.
    std::mt19937 random(7);
    std::string data(150000, '\0');
    for (char& c : data)
        c = static_cast<char>(random());
    const fs::path file = folder / "image.bin";
    WriteWholeFile(file, data);

    const CommandResult openssl =
        RunCommand("openssl dgst -sha1 -binary " + Quoted(file.string()) + " | base64");
    ASSERT_EQ(openssl.exitCode, 0);
    // base64 ends its output with a line break, which is cut off before comparing.
    const std::string expected = openssl.output.substr(0, openssl.output.find('\n'));
    const std::string fingerprint = Sha1Base64(data.data(), data.size());
    EXPECT_EQ(fingerprint, expected);
    // A SHA-1 digest has 20 bytes, which makes 7 groups of 4 characters, padding included.
    EXPECT_EQ(fingerprint.size(), 28u);
    EXPECT_EQ(Sha1Base64("abc", 3), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
}

TEST(NorlaXMLChConv, ConvertsBetweenWideTextAndUtf16)
{
    // U+1F600 lies 0xF600 above 0x10000. Its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00, so one wide character becomes two units.
    const NorlaXMLChConv emoji(std::wstring(L"\U0001F600"));
    ASSERT_EQ(emoji.GetLength(), 2u);
    EXPECT_EQ(emoji.GetXMLCh()[0], 0xD83D);
    EXPECT_EQ(emoji.GetXMLCh()[1], 0xDE00);
    EXPECT_EQ(emoji.GetXMLCh()[2], 0);

    // A null pointer counts as empty text, and the result is still a terminated string, not null.
    const NorlaXMLChConv none(static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(none.GetLength(), 0u);
    EXPECT_EQ(none.GetXMLCh()[0], 0);

    const NorlaXMLChConv back(emoji.GetXMLCh());
    EXPECT_STREQ(back.GetWide(), L"\U0001F600");
    EXPECT_STREQ(NorlaXMLChConv(static_cast<const XMLCh*>(nullptr)).GetWide(), L"");

    // Started only here: the conversions above work without the library, while narrow text is
    // tried with it running.
    XercesScope xerces;
    const NorlaXMLChConv narrow("abc");
    EXPECT_EQ(std::u16string(narrow.GetXMLCh()), u"abc");
}

// Initialising may be repeated and so may releasing; neither depends on the caller knowing the
// current state. Without the library, initialising leaves no transcoder behind.
TEST(NorlaXMLChConv, TheSharedTranscoderLivesBetweenTheLibrarysStartAndEnd)
{
    NorlaXMLChConv::InitTranscoder();
    EXPECT_FALSE(NorlaXMLChConv::HasTranscoder()) << "no XML library, no transcoder";
    {
        XercesScope xerces;
        NorlaXMLChConv::InitTranscoder();
        EXPECT_TRUE(NorlaXMLChConv::HasTranscoder());
        NorlaXMLChConv::InitTranscoder();
        EXPECT_TRUE(NorlaXMLChConv::HasTranscoder()) << "made again, the older one deleted";
        NorlaXMLChConv::ReleaseTranscoder();
        EXPECT_FALSE(NorlaXMLChConv::HasTranscoder());
        NorlaXMLChConv::ReleaseTranscoder();
        EXPECT_FALSE(NorlaXMLChConv::HasTranscoder());
    }
    // Conversions need none.
    EXPECT_STREQ(NorlaXMLChConv(NorlaXMLChConv(std::wstring(L"\U0001F600")).GetXMLCh()).GetWide(),
                 L"\U0001F600");
}

TEST(NorlaFile, WriteOnlyFileIsCreatedAtTheFirstWrite)
{
    TempFolder folder;
    const fs::path path = folder / "attachment.pdf";
    // The object reports itself open while the disk is still untouched, so a transfer that never
    // delivers data leaves no empty file.
    NorlaFile file(Wide(path), kWrite, true);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(file.Write("hello", 5), 5u);
    EXPECT_EQ(file.Write(" world", 6), 6u);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadWholeFile(path), "hello world");
    EXPECT_EQ(file.GetPath(), path.string());

    // Built with false, this one has to be opened by an explicit call before it is read.
    NorlaFile reader(Wide(path), kRead, false);
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(reader.GetSize(), 11u);
    // Zeroed and larger than the 11 bytes read, so the text is terminated for the comparison.
    char buffer[32] = {};
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 11u);
    EXPECT_STREQ(buffer, "hello world");
}

TEST(NorlaFile, FailedTransferWithDeleteOnCloseLeavesNothing)
{
    TempFolder folder;
    const fs::path path = folder / "partial.bin";
    NorlaFile file(Wide(path), kWrite, true);
    file.Write("part", 4);
    // Set after data was written, as when a transfer breaks off; Close then removes the part
    // already on disk.
    file.SetDeleteOnClose(true);
    file.Close();
    EXPECT_FALSE(fs::exists(path));
}

TEST(NorlaFile, FailedWritesAreReportedAsFailures)
{
    TempFolder folder;
    WriteWholeFile(folder / "plain", "x");
    // The object can be built although the path is impossible; the failure appears at the first
    // write, and Close has to repeat it.
    NorlaFile underAFile(Wide(folder / "plain" / "child.bin"), kWrite, true);
    EXPECT_EQ(underAFile.Write("data", 4), 0u) << "the parent path is a file";
    EXPECT_FALSE(underAFile.Close());

    // A full disk: the small write is buffered, so the failure shows when it is flushed.
    NorlaFile full(L"/dev/full", kWrite, true);
    full.Write("data", 4);
    EXPECT_FALSE(full.Close());
    NorlaFile fullLarge(L"/dev/full", kWrite, true);
    const std::string large(1 << 20, 'x');
    // 1 MiB is more than the buffer holds, so here the failure shows in the write itself, which
    // must not report a partial count.
    EXPECT_EQ(fullLarge.Write(large.data(), large.size()), 0u);
}

// Follows three files through moves and copies. A missing source is an ordinary false, while a
// target in the way without leave to overwrite is an exception, so callers have to deal with both.
TEST(FileUtils, RemoveMoveAndCopy)
{
    TempFolder folder;
    const std::string a = (folder / "a").string(), b = (folder / "b").string(), c = (folder / "c").string();
    WriteWholeFile(a, "one");
    EXPECT_TRUE(MoveFileIfExists(a, b, false));
    // The first move took the source away, so the repeat finds nothing and b keeps its contents.
    EXPECT_FALSE(MoveFileIfExists(a, b, false));
    EXPECT_EQ(ReadWholeFile(b), "one");

    EXPECT_FALSE(CopyRegularFile(a, c, false)) << "missing source";
    EXPECT_FALSE(CopyRegularFile(folder.Path().string(), c, false)) << "a folder";
    EXPECT_TRUE(CopyRegularFile(b, c, false));
    WriteWholeFile(b, "two");
    EXPECT_THROW(CopyRegularFile(b, c, false), fs::filesystem_error);
    EXPECT_TRUE(CopyRegularFile(b, c, true));
    EXPECT_EQ(ReadWholeFile(c), "two");

    WriteWholeFile(a, "three");
    EXPECT_TRUE(MoveFileIfExists(a, c, true));
    EXPECT_EQ(ReadWholeFile(c), "three");

    EXPECT_TRUE(RemoveFileIfExists(c));
    EXPECT_FALSE(RemoveFileIfExists(c));
    WriteWholeFile(folder / "full" / "x", "x");
    // The folder still holds a file, so it cannot be removed; that is an error and differs from
    // the false for a path that is not there.
    EXPECT_THROW(RemoveFileIfExists((folder / "full").string()), fs::filesystem_error);
}

// Empties nested folders as well but leaves the top one in place for further use. Given a regular
// file it neither throws nor deletes it.
TEST(FileUtils, ClearFolderKeepsTheFolder)
{
    TempFolder folder;
    WriteWholeFile(folder / "Temp" / "a.indd", "a");
    WriteWholeFile(folder / "Temp" / "sub" / "deep" / "b", "b");
    ClearFolder(Wide(folder / "Temp"));
    EXPECT_TRUE(fs::is_directory(folder / "Temp"));
    EXPECT_TRUE(fs::is_empty(folder / "Temp"));
    WriteWholeFile(folder / "file", "f");
    EXPECT_NO_THROW(ClearFolder(Wide(folder / "file")));
    EXPECT_TRUE(fs::exists(folder / "file"));
}

TEST(GetLastWriteTime, SecondsOfTheModificationTimeOrZero)
{
    TempFolder folder;
    const fs::path file = folder / "p1(00001).indd";
    WriteWholeFile(file, "x");
    // Works out to noon UTC on 2 May 2024, in whole seconds, so no rounding gets in the way of the
    // comparison.
    const time_t when = 1714953600 - 3 * 86400 - 43200;
    SetWriteTime(file, when);
    EXPECT_EQ(GetLastWriteTime(file.string()), when);
    // A missing file gives 0 and no exception, so callers must treat 0 as no time known.
    EXPECT_EQ(GetLastWriteTime((folder / "missing").string()), 0);
}
