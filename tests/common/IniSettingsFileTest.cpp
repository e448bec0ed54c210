/*
 * Checks an INI store from both sides: text put on disk is loaded and compared with Entries(), and
 * values set in memory are saved and compared byte for byte with the file. A full name is the
 * section, a dot and the key, so those pairs show the parsing result and the order of sections and
 * keys at once. Later tests cover typed reads, failing loads and saves, saving only when the text
 * differs, and reads during writes. They work in temporary folders, and the failed writes are
 * forced by a file size limit on the process.
 */
#include "common/IniSettingsFile.h"

#include "tests/support/TempFolder.h"

#include <atomic>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <utf8.h>

namespace fs = std::filesystem;

namespace
{
using Entries = std::vector<std::pair<std::string, std::string>>;

// Each call uses a new folder and a new store, so no case sees entries of an earlier one. The
// entries are returned by value and outlive the local store.
Entries LoadText(const std::string& text)
{
    TempFolder temp;
    WriteWholeFile(temp / "a.ini", text);
    IniSettingsFile ini;
    ini.Load(temp / "a.ini");
    return ini.Entries();
}

// Saves under a name not yet in use, so the result holds nothing but what this store writes.
std::string SaveText(const IniSettingsFile& ini)
{
    TempFolder temp;
    ini.Save(temp / "out.ini");
    return ReadWholeFile(temp / "out.ini");
}
} // namespace

TEST(IniSettingsFile, LoadsTheLinesAsTheFormatDefines)
{
    struct Case
    {
        const char* name;
        std::string text;
        // Compared as a vector, so the order of the entries counts as well as their content.
        Entries expected;
    };
    // A line splits at its first '=', so "key = a = b" gives the value "a = b". A ';' after blanks
    // is no comment: "  ;k=3" becomes the key ";k", while "  ;no equals" is dropped for want of a
    // '='. A section that comes back continues its first group, which is why z of the second [B]
    // is listed before y of [A].
    const Case cases[] = {
        {"blanks inside brackets belong to the name", "[ HOST ]\nPort=1\n", {{" HOST .Port", "1"}}},
        {"blanks around every part", "[S]\n  key = a = b  \n", {{"S.key", "a = b"}}},
        {"a line starting with '=' and one without '=' are ignored",
         "[S]\n=x\nnovalue\nk=v\n",
         {{"S.k", "v"}}},
        {"comments only in the first column", "[S]\n;c=1\n#c=2\n  ;k=3\n  ;no equals\n", {{"S.;k", "3"}}},
        {"empty value", "[S]\nk=\n", {{"S.k", ""}}},
        {"CRLF lines lose their carriage returns",
         "[S]\r\nk=v\r\n\r\nm = w \r\n",
         {{"S.k", "v"}, {"S.m", "w"}}},
        {"byte-order mark only on the first line",
         "\xEF\xBB\xBF[S]\nk=1\n\xEF\xBB\xBFx=2\n",
         {{"S.k", "1"}, {"S.\xEF\xBB\xBFx", "2"}}},
        {"keys before any section", "top=1\n[S]\nk=2\n", {{"top", "1"}, {"S.k", "2"}}},
        {"the last value wins at the first key's place",
         "[S]\na=1\nb=2\na=3\n",
         {{"S.a", "3"}, {"S.b", "2"}}},
        {"a section without keys leaves nothing", "[Empty]\n[S]\nk=v\n[Empty2]\n", {{"S.k", "v"}}},
        {"sections keep the order of their first key",
         "[B]\nx=1\n[A]\ny=2\n[B]\nz=3\n",
         {{"B.x", "1"}, {"B.z", "3"}, {"A.y", "2"}}},
        {"a last line without line feed", "[S]\nk=v", {{"S.k", "v"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadText(c.text), c.expected) << c.name;
}

// The two line patterns, matched by std::regex, decide the same as the loader.
TEST(IniSettingsFile, AgreesWithTheLinePatterns)
{
    // The name needs at least one character and may not contain ']'. So "[]" and "[a]]" are no
    // sections, while "[[a]" names the section "[a".
    const std::regex section(R"(^\s*\[([^\]]+)\]\s*$)");
    // The key must have one character that is not '=', even if that is a blank. For "  =v" the
    // leading \s* gives one space back and the key is " ", whereas "=v" has nothing to give back
    // and does not match. The dot does not match a carriage return, so "k=v\rw" is no key line,
    // but in "k=\rv" the return counts as a blank before the value.
    const std::regex keyValue(R"(^\s*([^=]+?)\s*=\s*(.*?)\s*$)");
    const std::string lines[] = {
        "[a]",     " [a b] ", "[]",        "[a]]",    "[[a]",
        "[a] x",   "\t[a]\t", "[\ra]",     "[a]\r",   "k=v",
        " k = v ", "k=",      "=v",        "k",       "  =v",
        " \t=v",   "k==v",    "k = v = w", "k=v\rw",  "k=\rv",
        "k=v\r",   "a\rb=1",  " ; k = 1",  "k\v=\fv", std::string("k=v\0w", 5),
        "\r",
    };
    for (const std::string& line : lines)
    {
        Entries expected;
        // Matches the "[S]" line put before every tested line below.
        std::string current = "S";
        std::smatch m;
        // The section pattern goes first because a line like "[a=b]" would fit both.
        if (std::regex_match(line, m, section))
            current = m[1];
        else if (std::regex_match(line, m, keyValue))
            expected.emplace_back(current + "." + m[1].str(), m[2]);
        // A key line after the tested one shows which section is current.
        expected.emplace_back(current + ".after", "1");
        EXPECT_EQ(LoadText("[S]\n" + line + "\nafter=1\n"), expected) << "line: " << line;
    }
}

TEST(IniSettingsFile, SavesSectionsAndKeysInFirstAppearanceOrder)
{
    IniSettingsFile ini;
    // The name splits at its first dot: section "X", key "Y.Z".
    ini.SetString("X.Y.Z", "dots");
    // Without a dot the key belongs to the section with the empty name, which is saved without a
    // header line.
    ini.SetInt("unnamed", -12);
    ini.SetBool("X.flag", true);
    ini.SetWide(L"W.k\u00e9y", L"v\u00e9");
    // Setting an existing key changes its value but not its place, so Y.Z still comes before flag.
    ini.SetString("X.Y.Z", "again");
    EXPECT_EQ(SaveText(ini), "[X]\nY.Z=again\nflag=true\n\nunnamed=-12\n\n[W]\nk\xC3\xA9y=v\xC3\xA9\n\n");
    EXPECT_EQ(ini.GetString("X.Y.Z", ""), "again");
    EXPECT_EQ(ini.GetInt("unnamed", 0), -12);

    // Removing a section that does not exist has no effect and raises no error.
    ini.RemoveSection("absent");
    ini.RemoveSection("X");
    ini.RemoveSection("");
    ini.RemoveSection("W");
    EXPECT_EQ(SaveText(ini), "");

    // Load, then save: comments, blanks and duplicates go, order stays.
    TempFolder temp;
    // The second [B] changes b from 1 to 2 in its old place, so b=2 is saved before x=y and [B]
    // before [A].
    WriteWholeFile(temp / "in.ini", "; c\n\n[B]\r\n b = 1 \r\nx=y\n[A]\nq=w\n[B]\nb=2\n");
    ini.Load(temp / "in.ini");
    EXPECT_EQ(SaveText(ini), "[B]\nb=2\nx=y\n\n[A]\nq=w\n\n");
}

// The default stands in for an absent entry only. A number that is present but unreadable throws,
// and a present empty string is returned as it is.
TEST(IniSettingsFile, TypedGetters)
{
    IniSettingsFile ini;
    struct IntCase
    {
        const char* value;
        int expected;
    };
    // Reading skips leading blanks, stops at the first character that is no digit and uses base
    // ten, so "010" is 10 and not 8. Both the narrow and the wide key overload are asked.
    for (const IntCase& c : {IntCase{"42abc", 42}, IntCase{"  -7", -7}, IntCase{"+5", 5}, IntCase{"010", 10},
                             IntCase{"2147483647", 2147483647}})
    {
        ini.SetString("S.i", c.value);
        EXPECT_EQ(ini.GetInt("S.i", 0), c.expected) << c.value;
        EXPECT_EQ(ini.GetInt(L"S.i", 0), c.expected) << c.value;
    }
    for (const char* bad : {"abc", "", " "})
    {
        ini.SetString("S.i", bad);
        EXPECT_THROW(ini.GetInt("S.i", 0), std::invalid_argument) << bad;
    }
    // The last two lie one above and one below the range of a 32-bit int.
    for (const char* big : {"99999999999", "2147483648", "-2147483649"})
    {
        ini.SetString("S.i", big);
        EXPECT_THROW(ini.GetInt("S.i", 0), std::out_of_range) << big;
    }
    EXPECT_EQ(ini.GetInt("S.absent", 7), 7);
    EXPECT_EQ(ini.GetInt("Absent.i", 8), 8);

    // Letter case does not matter but blanks do: "yes " is false. Text that is not recognised is
    // false too and does not throw.
    const std::pair<const char*, bool> bools[] = {{"YES", true},   {"1", true},      {"True", true},
                                                  {"yes", true},   {"on", false},    {"2", false},
                                                  {"yes ", false}, {" true", false}, {"", false}};
    for (const auto& [value, expected] : bools)
    {
        ini.SetString("S.b", value);
        // The default is the opposite of the expected result, so a getter that fell back to it
        // would fail here.
        EXPECT_EQ(ini.GetBool("S.b", !expected), expected) << value;
    }
    EXPECT_TRUE(ini.GetBool("S.absent", true));

    // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
    // escape.
    ini.SetString("S.t", "a\xFF"
                         "b");
    // The byte that is not valid UTF-8 becomes U+FFFD and the text around it is kept.
    EXPECT_EQ(ini.GetWide("S.t", L"d"), L"a\xFFFD"
                                        "b");
    EXPECT_EQ(ini.GetWide(L"S.t", L"d"), L"a\xFFFD"
                                         "b");
    ini.SetString("S.e", "");
    EXPECT_EQ(ini.GetWide("S.e", L"d"), L"");
    EXPECT_EQ(ini.GetString("S.e", "d"), "");
    EXPECT_EQ(ini.GetWide("S.absent", L"d"), L"d");
    EXPECT_EQ(ini.GetString("S.absent", "d"), "d");

    // A wide value that is not Unicode stores nothing.
    EXPECT_THROW(ini.SetWide("S.new", std::wstring(1, wchar_t(0xDFFF))), utf8::invalid_code_point);
    // Getting the default back shows that the failed call did not even leave an empty key behind.
    EXPECT_EQ(ini.GetString("S.new", "none"), "none");
}

TEST(IniSettingsFile, LoadOfAMissingFileFailsAndLeavesTheStoreEmpty)
{
    TempFolder temp;
    IniSettingsFile ini;
    ini.SetString("S.k", "v");
    const fs::path missing = temp / "missing.ini";
    try
    {
        ini.Load(missing);
        // Without this a load that returned normally would pass the test.
        FAIL() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()), "Cannot open file: " + missing.string());
    }
    // The old entry is gone although nothing was read, so a caller who still needs the old values
    // must copy them before loading.
    EXPECT_TRUE(ini.Entries().empty());
}

TEST(IniSettingsFile, SaveReplacesTheFileWholeOrReportsFailure)
{
    TempFolder temp;
    IniSettingsFile ini;
    ini.SetString("S.k", "new");

    // The parent folder does not exist, and saving does not create it.
    const fs::path noFolder = temp / "no-folder" / "a.ini";
    try
    {
        ini.Save(noFolder);
        FAIL() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file: " + noFolder.string() + ": No such file or directory");
    }
    EXPECT_EQ(ini.GetString("S.k", ""), "new");

    // A link to the file stays a link; the file it names gets the text.
    const fs::path real = temp / "real.ini";
    const fs::path link = temp / "link.ini";
    WriteWholeFile(real, "old");
    fs::create_symlink(real, link);
    ini.Save(link);
    // Renaming a new file onto the link's own path would have replaced the link with a plain file.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), "[S]\nk=new\n\n");
    EXPECT_EQ(FilesIn(temp.Path()).size(), 2u); // no temporary file left behind
}

TEST(IniSettingsFile, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    TempFolder temp;
    const fs::path path = temp / "a.ini";
    WriteWholeFile(path, "[S]\nk=old\n");
    IniSettingsFile ini;
    // At 64 KiB the text is sixteen times the limit set below, so the write cannot complete.
    ini.SetString("S.k", std::string(64 * 1024, 'x'));

    // Files of this process may not grow past 4 KiB: the write fails halfway.
    std::string error;
    {
        // The inner block ends the limit's lifetime before the checks below run.
        ScopedFileSizeLimit limit(4096);
        try
        {
            ini.Save(path);
        }
        catch (const std::runtime_error& e)
        {
            error = e.what();
        }
    }

    // The string stays empty if nothing was thrown, so this also catches a save that wrongly
    // succeeds.
    EXPECT_EQ(error, "Cannot create file: " + path.string() + ": File too large");
    EXPECT_EQ(ReadWholeFile(path), "[S]\nk=old\n");
    EXPECT_EQ(FilesIn(temp.Path()), std::vector<std::string>{"a.ini"});
}

// A file that already holds the store's text is not written, not even on a full disk; any other
// text (a line more or less, a value, the order, comments the store drops) is written over.
TEST(IniSettingsFile, SaveIfChangedWritesOnlyAnotherText)
{
    struct Case
    {
        const char* what;
        std::string onDisk; // none: no file
        // Both the expected return value and whether the file may be touched.
        bool written;
    };
    const std::vector<Case> cases = {
        {"the same text", "[S]\nk=v\n\n[T]\nn=1\n\n", false},
        {"no file", "", true},
        {"a key missing", "[S]\nk=v\n\n", true},
        {"another value", "[S]\nk=w\n\n[T]\nn=1\n\n", true},
        {"another order", "[T]\nn=1\n\n[S]\nk=v\n\n", true},
        {"a comment", "; mine\n[S]\nk=v\n\n[T]\nn=1\n\n", true},
        {"no empty line at its end", "[S]\nk=v\n\n[T]\nn=1\n", true},
    };
    IniSettingsFile ini;
    ini.SetString("S.k", "v");
    ini.SetInt("T.n", 1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const fs::path path = temp / "a.ini";
        if (!c.onDisk.empty())
            WriteWholeFile(path, c.onDisk);
        if (!c.written)
        {
            const FileVersion before = FileVersion::Of(path);
            // With a limit of zero bytes any attempt to write text would fail, so a false result
            // without an exception means none was made.
            ScopedFileSizeLimit full(0);
            EXPECT_FALSE(ini.SaveIfChanged(path));
            EXPECT_EQ(FileVersion::Of(path), before);
            continue;
        }
        EXPECT_TRUE(ini.SaveIfChanged(path));
        EXPECT_EQ(ReadWholeFile(path), "[S]\nk=v\n\n[T]\nn=1\n\n");
        if (c.onDisk.empty())
            continue;
        // On a full disk the changed text is not written, and the reason is given.
        WriteWholeFile(path, c.onDisk);
        // The old text must be put back before the limit starts, since the save above has just
        // replaced it.
        ScopedFileSizeLimit full(0);
        try
        {
            ini.SaveIfChanged(path);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), "Cannot create file: " + path.string() + ": File too large");
        }
        EXPECT_EQ(ReadWholeFile(path), c.onDisk);
        EXPECT_EQ(FilesIn(temp.Path()), std::vector<std::string>{"a.ini"});
    }
}

TEST(IniSettingsFile, ReadersOnOtherThreadsWhileOneThreadWrites)
{
    IniSettingsFile ini;
    ini.SetInt("Fixed.value", 7);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back(
            [&]
            {
                while (!done)
                {
                    if (ini.GetInt("Fixed.value", -1) != 7)
                        ++wrong;
                    // This key appears while the readers run: it is either absent, giving -1, or
                    // complete, giving 2000.
                    const int seen = ini.GetInt("Grow.k2000", -1);
                    if (seen != -1 && seen != 2000)
                        ++wrong;
                    // Walks the whole store, which would go wrong if a writer could change it
                    // midway.
                    ini.Entries();
                }
            });
    // New sections and keys make the maps grow and move under the readers.
    for (int i = 0; i < 5000; ++i)
    {
        ini.SetInt("Grow.k" + std::to_string(i), i);
        ini.SetString("Section" + std::to_string(i % 97) + ".k", "v");
    }
    // Must come before the joins, because the readers loop until they see it.
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    // 5,000 Grow keys and Fixed.value make 5,001; the remainder of i by 97 gives 97 sections with
    // one key each.
    EXPECT_EQ(ini.Entries().size(), 5001u + 97u);
}

TEST(IniSettingsFile, AVeryLongLineLoads)
{
    // One mebibyte in a single line, so a fixed line buffer or one recursion per character would
    // fail.
    const std::string value(1 << 20, 'v');
    EXPECT_EQ(LoadText("[S]\nk = " + value + " \n"), (Entries{{"S.k", value}}));
}
