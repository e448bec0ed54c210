/*
 * Runs the client's settings through their life on real files in a temporary folder: first start,
 * normalising, migration, saving and failure. Constructing a config loads the file, adds the
 * missing defaults, brings the values into one form and writes the file again if its text changed.
 * Most tests therefore put a file in place, construct a config, and compare its entries and the
 * bytes on disk. The folder is found through HOME and XDG_CONFIG_HOME, so the environment has to
 * be set before a config is constructed. A second config on the same file shows what was really
 * saved.
 */
#include "common/TarvoClientConfig.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// Without TARVO_TEST_DATA the path is relative, so the tests then have to be started from the
// folder that holds tests/data.
fs::path TestData(const std::string& name)
{
    const char* root = std::getenv("TARVO_TEST_DATA");
    return fs::path(root != nullptr ? root : "tests/data") / "common" / name;
}

// Each test has its own home and preferences folder, and its own log folder for the
// warnings about unusable values.
class TarvoClientConfigTest : public testing::Test
{
protected:
    // The body runs after all members below are initialised, so temp_ already exists. The logger
    // is one shared instance, so each test has to point it to its own folder again.
    TarvoClientConfigTest() { Logger::Instance().SetFolder(temp_ / "logs"); }

    // Keys have the form "Section.Key". An absent key gives nullopt, which keeps it apart from a
    // key that is present with an empty value, such as HOST.CAFile.
    std::optional<std::string> ValueIn(const TarvoClientConfig& config, const std::string& key) const
    {
        for (const auto& [k, v] : config.Settings().Entries())
            if (k == key)
                return v;
        return std::nullopt;
    }

    // The order of these members matters: the paths are built from temp_ and the environment from
    // the paths. Destruction runs the other way round, so the environment is put back before the
    // folder goes.
    TempFolder temp_;
    fs::path home_ = temp_ / "home";
    // Only a path, not yet a folder: a first start has to create it, and a test that copies a file
    // into it has to create it first.
    fs::path preferences_ = temp_ / "config";
    ScopedEnv homeEnv_{"HOME", home_.string()};
    ScopedEnv preferencesEnv_{"XDG_CONFIG_HOME", preferences_.string()};
    fs::path file_ = preferences_ / "TarvoClient.cfg";
    fs::path legacy_ = preferences_ / "Brenvik_Client Preferences";
};
} // namespace

TEST_F(TarvoClientConfigTest, FirstStartWritesEveryKeyWithItsDefaultInOrder)
{
    {
        TarvoClientConfig config;
        EXPECT_EQ(config.Path(), file_);
    }
    const std::string golden = ReadWholeFile(TestData("TarvoClient-defaults.cfg"));
    // Stops here if there is no golden text, as a comparison with an empty one would prove
    // nothing.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadWholeFile(file_), golden);

    TarvoClientConfig second;
    EXPECT_EQ(ReadWholeFile(file_), golden); // a second start changes nothing
}

TEST_F(TarvoClientConfigTest, WithoutXdgConfigHomeThePreferencesAreInDotConfig)
{
    // The fixture has set the variable already, so it is removed here. HOME still points to the
    // test's own folder, which keeps the fallback away from the user's real settings.
    unsetenv("XDG_CONFIG_HOME");
    TarvoClientConfig config;
    EXPECT_EQ(config.Path(), home_ / ".config" / "TarvoClient.cfg");
    EXPECT_TRUE(fs::is_regular_file(home_ / ".config" / "TarvoClient.cfg"));
}

TEST_F(TarvoClientConfigTest, ValuesAreNormalisedAndUnusableOnesReplacedByTheDefault)
{
    struct Case
    {
        const char* key;
        std::string written;
        // The form after loading: a boolean is spelled true or false, blanks around a text are
        // removed, and a byte that is not UTF-8 becomes EF BF BD, which is U+FFFD.
        std::string expected;
    };
    // Ports are read as decimal up to the first character that does not fit: "010350x" gives
    // 10350, while "abc" has no digits and 99999999999 does not fit an int, so both give the
    // default. Colours take their base from the prefix: 4281479730 is 0xff323232 and octal 0377 is
    // 255, written 0x000000ff. A colour over 32 bits keeps its low 32, but one over 64 bits, like
    // the 0x1 with sixteen f, is unusable and gives the default.
    const Case cases[] = {
        {"HOST.Port", "8080", "8080"},
        {"HOST.Port", "010350x", "10350"},
        {"HOST.Port", " -5", "-5"},
        {"HOST.LocalPort1", "abc", "10357"},
        {"HOST.LocalPort2", "", "10358"},
        {"TARVOENGINE.Port", "99999999999", "10362"},
        {"DarkColourSheme.WindowBackground", "4281479730", "0xff323232"},
        {"DarkColourSheme.Outline", "0x0000ff00", "0x0000ff00"},
        {"DarkColourSheme.Outline", "0X1FF323232", "0xff323232"}, // only the low 32 bits
        {"LightColourSheme.MenuText", "0377", "0x000000ff"},
        {"LightColourSheme.MenuText", "blue", "0xff000000"},
        {"LightColourSheme.MenuText", "0x1ffffffffffffffff", "0xff000000"},
        {"SETTINGS.ShowButton", "maybe", "false"},
        {"TARVOENGINE.EngineMode", "Yes", "true"},
        {"TARVOENGINE.EngineMode", "1", "true"},
        {"HOST.Host", "\xFFhost", "\xEF\xBF\xBDhost"},
        {"Autologin.Username", "  j\xC3\xB6rg  ", "j\xC3\xB6rg"},
    };
    for (const Case& c : cases)
    {
        const std::string key = c.key;
        // "HOST.Port" splits at the first dot into the section HOST and the key Port.
        const std::size_t dot = key.find('.');
        WriteWholeFile(file_,
                       "[" + key.substr(0, dot) + "]\n" + key.substr(dot + 1) + "=" + c.written + "\n");
        TarvoClientConfig config;
        EXPECT_EQ(ValueIn(config, key), c.expected) << key << "=" << c.written;
        // The file held one of the 48 known settings and the load added the other 47. A misspelt
        // key in the table would count as unknown and make 49.
        EXPECT_EQ(config.Settings().Entries().size(), 48u) << key << "=" << c.written;
        // What the file says is what the next start reads.
        const std::string saved = ReadWholeFile(file_);
        // The normalised form must be stable: loading it again may not change the text any more.
        TarvoClientConfig again;
        EXPECT_EQ(ReadWholeFile(file_), saved) << key;
    }
}

TEST_F(TarvoClientConfigTest, UnknownKeysSurviveInPlaceAndTheOldEngineSectionGoes)
{
    WriteWholeFile(file_, "# mine\n[HOST]\nCustom = 1\nPort=8080\n[ENGINE]\nModoEngine=true\n[Mine]\nx=y\n"
                          "[DarkColourSheme]\nExtra=0x1\n");
    TarvoClientConfig config;
    const auto entries = config.Settings().Entries();
    // The 48 known settings plus the three unknown ones: HOST.Custom, Mine.x and
    // DarkColourSheme.Extra. ENGINE.ModoEngine is not among them.
    ASSERT_EQ(entries.size(), 51u);
    const std::vector<std::pair<std::string, std::string>> head(entries.begin(), entries.begin() + 14);
    // Sections and keys keep the order of the file, and the missing keys of a section go behind
    // those it already has. So Custom and Port lead, the other ten HOST settings follow, and
    // [Mine] comes before [DarkColourSheme] as it was written.
    const std::vector<std::pair<std::string, std::string>> expectedHead = {
        {"HOST.Custom", "1"},
        {"HOST.Port", "8080"},
        {"HOST.Host", "localhost"},
        {"HOST.LocalPort1", "10357"},
        {"HOST.LocalPort2", "10358"},
        {"HOST.EditorPort", "10361"},
        {"HOST.ConnectTimeout", "60"},
        {"HOST.SendTimeout", "300"},
        {"HOST.ReceiveTimeout", "300"},
        {"HOST.CAFile", ""},
        {"HOST.RequireTLS", "false"},
        {"HOST.TLSServers", ""},
        {"Mine.x", "y"},
        {"DarkColourSheme.Extra", "0x1"},
    };
    EXPECT_EQ(head, expectedHead);
    EXPECT_EQ(ValueIn(config, "ENGINE.ModoEngine"), std::nullopt);
    EXPECT_EQ(ReadWholeFile(file_).find("[ENGINE]"), std::string::npos);
}

TEST_F(TarvoClientConfigTest, TheLegacyFileIsMigratedOnceAndDeleted)
{
    fs::create_directories(preferences_);
    fs::copy_file(TestData("legacy-preferences.ini"), legacy_);
    const std::string golden = ReadWholeFile(TestData("TarvoClient-migrated.cfg"));
    ASSERT_FALSE(golden.empty());
    {
        TarvoClientConfig config;
        EXPECT_EQ(config.GetHost(), L"legacy.example.org");
        EXPECT_EQ(config.GetPort(), 9000);
        EXPECT_FALSE(config.GetEngineMode()); // ENGINE.ModoEngine is not carried over
        EXPECT_EQ(config.GetLocalPath(), L"/srv/tarvo");
    }
    // The legacy file goes once its settings are in the new file.
    EXPECT_FALSE(fs::exists(legacy_));
    EXPECT_EQ(ReadWholeFile(file_), golden);

    // Back again: the new file wins and the legacy file is left alone.
    fs::copy_file(TestData("legacy-preferences.ini"), legacy_);
    TarvoClientConfig second;
    EXPECT_EQ(ReadWholeFile(file_), golden);
    // The presence of the new file decides, not that of the legacy one. Migrating a second time
    // would overwrite whatever was changed since.
    EXPECT_TRUE(fs::exists(legacy_));
}

TEST_F(TarvoClientConfigTest, GettersReadTheStoreAndSettersSaveAtOnce)
{
    WriteWholeFile(file_, "[HOST]\nHost=server.example\nPort=8443\nLocalPort1=9999\n"
                          "[DefaultFonts]\nBoldFilename=Bold.otf\n[DarkColourSheme]\nOutline=0x01020304\n"
                          "[MSGCHOICE_7]\nreasign=1\n[MSGCHOICE_8]\nreasign=many\n"
                          "[IMPORT]\nreimportimages=yes\nreimportpath=/in\n");
    TarvoClientConfig config;
    EXPECT_EQ(config.GetHost(), L"server.example");
    EXPECT_EQ(config.GetPort(), 8443);
    EXPECT_EQ(config.GetLocalPort1(), 9999);
    EXPECT_EQ(config.GetLocalPath(), L"");
    EXPECT_FALSE(config.GetEngineMode());
    EXPECT_EQ(config.GetDefaultFontFile(L"Bold", L"x.otf"), L"Bold.otf");
    // The file has no Regular font, but the load has added its default, so the fallback argument
    // is not used. It counts only for names without any entry, like Other in the next line.
    EXPECT_EQ(config.GetDefaultFontFile(L"Regular", L"x.otf"), L"MYRIADPRO-REGULAR.otf");
    EXPECT_EQ(config.GetDefaultFontFile(L"Other", L"x.otf"), L"x.otf");
    EXPECT_EQ(config.GetDarkColour(L"Outline", L"0xff525252"), 0x01020304u);
    // Only the dark Outline is in the file. The light one comes from the built-in default and not
    // from the argument, whereas the unknown name below does return its argument.
    EXPECT_EQ(config.GetLightColour(L"Outline", L"0xff525252"), 0xffbdbdbdu);
    EXPECT_EQ(config.GetDarkColour(L"Unknown", L"0x11223344"), 0x11223344u);
    EXPECT_TRUE(config.GetReimportImages());
    EXPECT_EQ(config.GetReimportPath(), L"/in");

    // Taken before the message choices are read, to show that a getter that falls back to its
    // default neither adds a key nor writes the file.
    const std::string before = ReadWholeFile(file_);
    EXPECT_EQ(config.GetMessageChoice(L"7"), 1);
    EXPECT_EQ(config.GetMessageChoice(L"8"), 2); // unusable: the default
    EXPECT_EQ(config.GetMessageChoice(L"9"), 2); // absent: the default, and not added
    EXPECT_EQ(ValueIn(config, "MSGCHOICE_9.reasign"), std::nullopt);
    EXPECT_EQ(ReadWholeFile(file_), before);

    EXPECT_EQ(config.GetDefaultApp(L"pdf"), L"");
    config.SetDefaultApp(L"pdf", L"/usr/bin/\u00e9viewer");
    config.SetLastDirForEditFile(L"/home/u/edit");
    // A config built from the file alone sees both values, so each setter has saved without a
    // further call, and the non-ASCII path has survived the way to disk and back.
    TarvoClientConfig reloaded;
    EXPECT_EQ(reloaded.GetDefaultApp(L"pdf"), L"/usr/bin/\u00e9viewer");
    EXPECT_EQ(reloaded.GetLastDirForEditFile(), L"/home/u/edit");

    // A save that fails reaches the caller.
    fs::remove(file_);
    // A folder with something in it takes the place of the file; it can be neither opened for
    // writing nor replaced by a rename.
    fs::create_directories(file_ / "blocked");
    // A setter throws, unlike the load, which keeps its reason in WriteError and goes on.
    EXPECT_THROW(config.SetLastDirForEditFile(L"/x"), std::runtime_error);
}

// The file is written only when the load changes its text: a complete file keeps its bytes, its
// inode and its time, start after start; one that lacks a key or holds a value in another form is
// written again, complete.
TEST_F(TarvoClientConfigTest, TheFileIsWrittenOnlyWhenItsTextChanges)
{
    const std::string golden = ReadWholeFile(TestData("TarvoClient-defaults.cfg"));
    ASSERT_FALSE(golden.empty());
    struct Case
    {
        const char* what;
        std::string onDisk;
        bool written;
    };
    // Gives the golden text without the first occurrence of the line. If the line is not there,
    // erase throws on npos, so a stale golden file fails the test instead of passing unnoticed.
    const auto without = [&](const std::string& line)
    {
        std::string text = golden;
        const auto at = text.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        return text.erase(at, line.size());
    };
    // The text before the line is the same in both strings, so the position found in the golden
    // text is also right in the shortened one.
    const auto replaced = [&](const std::string& line, const std::string& by)
    { return without(line).insert(golden.find(line), by); };
    // Each case must end as the golden text. 4283585106 is 0xff525252 in decimal: the same colour,
    // but another text, so the file is written. A comment is not kept, which changes the text as
    // well.
    const std::vector<Case> cases = {
        {"every setting in its form", golden, false},
        {"a setting missing", without("TLSServers=\n"), true},
        {"a value in another form", replaced("EngineMode=false\n", "EngineMode=no\n"), true},
        {"a colour in decimal", replaced("Outline=0xff525252\n", "Outline=4283585106\n"), true},
        {"a comment", "; mine\n" + golden, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteWholeFile(file_, c.onDisk);
        const FileVersion before = FileVersion::Of(file_);
        TarvoClientConfig config;
        EXPECT_EQ(config.WriteError(), "");
        EXPECT_EQ(ReadWholeFile(file_), golden);
        // The version must be unchanged exactly when no write is expected. Comparing the text
        // alone would miss a rewrite with the same bytes.
        EXPECT_EQ(FileVersion::Of(file_) == before, !c.written) << FileVersion::Of(file_) << " / " << before;

        const FileVersion complete = FileVersion::Of(file_);
        TarvoClientConfig again;
        EXPECT_EQ(FileVersion::Of(file_), complete);
    }
}

// A file that cannot be written (its folder is a file; a full disk, where files cannot grow) does
// not fail the load: the settings in use are complete, and the reason is kept for the program to
// tell. A complete file is not written at all, so a full disk changes nothing for it; the legacy
// file stays until its settings are in the new one.
TEST_F(TarvoClientConfigTest, AFileThatCannotBeWrittenLeavesTheSettingsCompleteAndSaysWhy)
{
    const std::string golden = ReadWholeFile(TestData("TarvoClient-defaults.cfg"));
    ASSERT_FALSE(golden.empty());
    struct Case
    {
        const char* what;
        std::string onDisk; // TarvoClient.cfg; none: not there
        bool legacy;
        bool full;
        std::string reason; // none: nothing to write
        int port;
    };
    // The port shows where the settings came from: 10350 is the default, 8080 comes from the
    // incomplete file and 9000 from the legacy one.
    const std::vector<Case> cases = {
        {"its folder is a file", "", false, false, "Not a directory", 10350},
        {"a complete file on a full disk", golden, false, true, "", 10350},
        {"a file that lacks settings on a full disk", "[HOST]\nPort=8080\n", false, true, "File too large",
         8080},
        {"the legacy file on a full disk", "", true, true, "File too large", 9000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder place;
        // In the first case the path leads through a regular file, so the folder cannot be created
        // and the system answers "Not a directory".
        const fs::path folder =
            c.reason == "Not a directory" ? place / "plain-file" / "config" : place / "config";
        WriteWholeFile(place / "plain-file", "x");
        ScopedEnv preferences("XDG_CONFIG_HOME", folder.string());
        const fs::path file = folder / "TarvoClient.cfg";
        const fs::path legacy = folder / "Brenvik_Client Preferences";
        if (!c.onDisk.empty())
            WriteWholeFile(file, c.onDisk);
        if (c.legacy)
            WriteWholeFile(legacy, ReadWholeFile(TestData("legacy-preferences.ini")));
        // Also taken where there is no file yet; the comparison below then shows that none has
        // appeared.
        const FileVersion before = FileVersion::Of(file);
        // With a limit of 0 no file can grow, which stands in for a full disk. It is optional so
        // that it can be lifted right after the load, before the checks need to write anything
        // themselves.
        std::optional<ScopedFileSizeLimit> full;
        if (c.full)
            full.emplace(0);
        TarvoClientConfig config;
        full.reset();

        EXPECT_EQ(config.WriteError(),
                  c.reason.empty() ? "" : "Cannot create file: " + file.string() + ": " + c.reason);
        // The legacy file brings three entries beyond the 48 known settings, and they are in use
        // although nothing could be saved.
        EXPECT_EQ(config.Settings().Entries().size(), c.legacy ? 51u : 48u);
        EXPECT_EQ(config.GetPort(), c.port);
        EXPECT_EQ(ValueIn(config, "DarkColourSheme.TitleBarBackground"), "0xff323332");
        EXPECT_EQ(FileVersion::Of(file), before);
        EXPECT_EQ(fs::exists(legacy), c.legacy);
        // The folder may hold only the files the test put there, so a failed write has to remove
        // any partial file. In the first case there is no folder to look into.
        if (fs::is_directory(folder))
            EXPECT_EQ(FilesIn(folder).size(), (c.onDisk.empty() ? 0u : 1u) + (c.legacy ? 1u : 0u));
    }
}

TEST_F(TarvoClientConfigTest, InstanceRetriesAFailedLoad)
{
    // The instance lives as long as the process: look at it in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program anew for this statement, so no other test has
    // created the instance there. The child exits with 0 only if the first call threw, the second
    // one found the fixture's folder, and a third returned the same object.
    EXPECT_EXIT(
        {
            bool failed = false;
            {
                // A folder whose name the file system refuses: asking whether the file is there fails.
                ScopedEnv badFolder("XDG_CONFIG_HOME", (temp_ / std::string(300, 'n')).string());
                try
                {
                    // A name of 300 characters is over the usual limit of 255 for one path
                    // component. The inner scope ends before the second call, which puts the
                    // fixture's folder back.
                    TarvoClientConfig::Instance();
                }
                catch (const std::exception&)
                {
                    failed = true;
                }
            }
            TarvoClientConfig& config = TarvoClientConfig::Instance();
            std::exit(failed && config.Path() == file_ && &config == &TarvoClientConfig::Instance() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(TarvoClientConfigTest, LocalDataFolder)
{
    // No file exists yet, so no local path is configured and names are placed under Tarvo-LOCAL in
    // the home folder.
    TarvoClientConfig config;
    const std::wstring local = PathToWide(home_ / "Tarvo-LOCAL");
    EXPECT_EQ(LocalDataFolder(config, L"x"), local + L"/x");
    EXPECT_TRUE(fs::is_directory(home_ / "Tarvo-LOCAL" / "x"));
    EXPECT_EQ(LocalDataFolder(config, L"x"), local + L"/x"); // found, nothing made
    // An empty name still gets the separator, so the result ends in a slash.
    EXPECT_EQ(LocalDataFolder(config, L""), local + L"/");
    EXPECT_EQ(LocalDataFolder(config, L"a/b"), local + L"/a/b");
    EXPECT_TRUE(fs::is_directory(home_ / "Tarvo-LOCAL" / "a" / "b"));
    // An absolute name is not placed under the local folder, but it is created in the same way.
    const std::wstring absolute = PathToWide(temp_ / "elsewhere");
    EXPECT_EQ(LocalDataFolder(config, absolute), absolute);
    EXPECT_TRUE(fs::is_directory(temp_ / "elsewhere"));
    // A file of that name is left as it is.
    WriteWholeFile(home_ / "Tarvo-LOCAL" / "file", "keep");
    EXPECT_EQ(LocalDataFolder(config, L"file"), local + L"/file");
    EXPECT_EQ(ReadWholeFile(home_ / "Tarvo-LOCAL" / "file"), "keep");

    const fs::path data = temp_ / "d\u00e4ta";
    WriteWholeFile(file_, "[DOWNLOAD]\nlocalpath=" + data.string() + "\n");
    // A new config is needed, because the first one read its settings before this file was
    // written. The configured path now replaces Tarvo-LOCAL as the base.
    TarvoClientConfig configured;
    EXPECT_EQ(LocalDataFolder(configured, L"sub"), PathToWide(data) + L"/sub");
    EXPECT_TRUE(fs::is_directory(data / "sub"));
}
