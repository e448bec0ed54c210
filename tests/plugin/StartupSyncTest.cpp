// Start-up in server mode against the stand-in server: the schema-name catalogue is bound and
// the autoload and read-only libraries are opened fresh from the repository; the library
// check-out keeps every file inside the repository.

#include "plugin/PluginLoginData.h"
#include "tests/plugin/PluginFixture.h"
#include "tests/support/StandInServer.h"

#include "commonVrell/document/TarvoLibrary.h"
#include "commonVrell/orders/TarvoLibraryCheckout.h"

#include "common/Folders.h"
#include "common/MessageCatalog.h"
#include "common/TextConversions.h"
#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCGetAutoloadLibrary.h"
#include "soap/Commands/SCGetSchemasTrans.h"
#include "ui/items/TarvoCacheItems.h"
#include "ui/items/TarvoItem.h"
#include "ui/items/TarvoItemContainer.h"
#include "ui/items/kinds/TarvoItemLibrary.h"

namespace fs = std::filesystem;

namespace
{
// A message catalogue image of one translation, little-endian.
std::string MoImage(const std::string& id, const std::string& text)
{
    std::string bytes;
    const auto u32 = [&](uint32_t v)
    {
        // Least significant byte first, whatever the machine's own order: 28 becomes 1C 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // The seven header words take 28 bytes. The id table (at 28) and the translation table (at 36)
    // hold one entry of 8 bytes each, a length and an offset, so the strings begin at 44.
    const uint32_t strings = 28 + 16;
    u32(0x950412de);
    u32(0);
    u32(1);
    u32(28);
    u32(36);
    u32(0);
    u32(strings);
    u32(static_cast<uint32_t>(id.size()));
    u32(strings);
    u32(static_cast<uint32_t>(text.size()));
    // The text follows the id and its closing zero byte, which the stored length leaves out.
    // "Publication" has 11 bytes, so its translation starts at 44 + 11 + 1 = 56.
    u32(strings + static_cast<uint32_t>(id.size()) + 1);
    return bytes + id + '\0' + text + '\0';
}

// Gives each test a loaded plugin, recorded seams and an empty repository, with helpers that
// script the server's replies and read back its requests. A reply has to be scripted before the
// start-up or check-out that asks for it.
class StartupSync : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        // The repository is emptied before the plugin loads, so that a library found there later
        // was put there by the test itself.
        fs::remove_all(Repository());
        LoadPlugin();
        RecordSeams();
    }

    fs::path Repository() const { return fs::path(GetHomeFolder()) / "Tarvo-LOCAL" / "ana"; }

    // A library file of the host, made in the test's folder.
    fs::path LibraryFile(const std::string& name)
    {
        const fs::path path = folder_ / "server" / name;
        fs::create_directories(path.parent_path());
        TarvoLibrary library;
        EXPECT_TRUE(library.Open(PathToWide(path)));
        // The mark tells a library that came from the server from one that a test opened locally,
        // even when both have the same path.
        library.SetMetadata(L"made", L"by the server");
        // Closed here, so that it does not count among the host's open libraries, which the tests
        // count.
        library.Close();
        return path;
    }

    // One row of the check-out's reply: the id, the word "library" and the attached file under the
    // name the server gives it. That name is free of the file's name on disk: a.tlib can arrive as
    // "Tipos(42).tlib".
    static WireItem LibraryRow(int32_t id, const fs::path& file, const std::wstring& name)
    {
        return WireItem::Array({WireItem::Int(id), WireItem::String(L"library"),
                                WireItem::AttachedFile(file, name, SDLibrary::kAttachmentType)});
    }

    // With the update group the server sends beside the rows: its changed, added and removed objects.
    void ScriptCheckout(std::vector<WireItem> rows, WireItem updateGroup = WireItem::Missing())
    {
        ScriptedReply reply;
        // The rows are nested one level deeper than the reply's data, as the only element of an
        // outer array.
        reply.data = WireItem::Array({WireItem::Array(std::move(rows))});
        reply.updateGroup = std::move(updateGroup);
        StandInServer().ScriptReply(SCCheckoutLibraries::kCode, reply);
    }

    // Returns copies of the requests received so far; one that arrives later needs another call.
    std::vector<RecordedRequest> RequestsOf(int32_t code)
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : StandInServer().Requests())
            if (request.commandType == code)
                found.push_back(request);
        return found;
    }

    static std::wstring PathOf(const TarvoLibrary& library)
    {
        std::wstring path;
        library.GetFilePath(path);
        return path;
    }
};
} // namespace

TEST_F(StartupSync, ServerModeBindsTheSchemaNamesAndOpensAutoloadAndReadOnlyLibrariesFresh)
{
    ScriptedReply catalogue;
    catalogue.data = WireItem::Array({WireItem::Base64(MoImage("Publication", "Publicaci\xC3\xB3n"))});
    StandInServer().ScriptReply(SCGetSchemasTrans::kCode, catalogue);
    ScriptedReply autoload;
    // The autoload list names 42 alone. That 43 is asked for as well comes from the read-only
    // library opened below.
    autoload.data = WireItem::Array({WireItem::Array({WireItem::Int(42)})});
    StandInServer().ScriptReply(SCGetAutoloadLibrary::kCode, autoload);
    ScriptCheckout({LibraryRow(42, LibraryFile("a.tlib"), L"Tipos(42).tlib"),
                    LibraryRow(43, LibraryFile("b.tlib"), L"Viejos(43).tlib")});

    // A read-only copy of library 43 from an earlier session is open.
    const fs::path old = Repository() / "Libraries" / "43" / "Viejos.tlib";
    fs::create_directories(old.parent_path());
    {
        // Leaving the block destroys the wrapper without a Close, so the host still has the
        // library open at start-up. Its read-only value of 43 is what puts that id into the
        // check-out request.
        TarvoLibrary library;
        ASSERT_TRUE(library.Open(PathToWide(old)));
        library.SetReadOnlyValue(43);
    }

    plugins_->Startup();

    EXPECT_EQ(TranslateInContext("xsd", nullptr, L"Publication"), L"Publicaci\u00f3n");
    const auto schemas = RequestsOf(SCGetSchemasTrans::kCode);
    ASSERT_EQ(schemas.size(), 1u);
    EXPECT_EQ(Describe(schemas[0].params), "array[cstring:\"en_US\"]");
    const auto autoloads = RequestsOf(SCGetAutoloadLibrary::kCode);
    ASSERT_EQ(autoloads.size(), 1u);
    EXPECT_EQ(Describe(autoloads[0].params), "array[int:7]");
    const auto checkouts = RequestsOf(SCCheckoutLibraries::kCode);
    ASSERT_EQ(checkouts.size(), 1u);
    // One request covers both sources: 42 from the autoload list, then 43 from the open read-only
    // library.
    EXPECT_EQ(Describe(checkouts[0].params), "array[array[int:42, int:43], boolean:true]");

    for (const auto& [id, name] : {std::pair{42, "Tipos.tlib"}, {43, "Viejos.tlib"}})
    {
        SCOPED_TRACE(id);
        // With true the library is looked up by its read-only value. Its ordinary library id stays
        // 0, so a lookup with false would not take it for a normal check-out.
        const TarvoLibrary library(id, true);
        ASSERT_TRUE(library.IsValid());
        EXPECT_EQ(library.GetLibraryId(), 0);
        // The "(42)" in the server's name is dropped and the id becomes the folder:
        // "Tipos(42).tlib" ends up as Libraries/42/Tipos.tlib.
        EXPECT_EQ(PathOf(library), PathToWide(Repository() / "Libraries" / std::to_string(id) / name));
        std::wstring made;
        // The earlier copy of 43 had this same path but no such mark, so finding it proves that
        // the file was replaced and not merely left open.
        library.GetMetadata(L"made", made, L"");
        EXPECT_EQ(made, L"by the server");
    }
    // Two and not three: the earlier copy of 43 was closed when the fresh one was opened.
    EXPECT_EQ(session_->GetApplication().GetLibraries().GetCount(), 2);
    // is_empty throws for a missing path, so this asks both that the folder exists and that no
    // received file was left in it.
    EXPECT_TRUE(fs::is_empty(Repository() / "Temp"));
    EXPECT_TRUE(ui_->GetRecorded().empty());
}

namespace
{
// 2,000 entries over one 100 KB text, each id one byte further in: 132 KB that would parse into
// hundreds of MB.
std::string OverlappingMoImage()
{
    constexpr uint32_t kEntries = 2000, kText = 100 * 1024;
    std::string bytes;
    const auto u32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // The tables take 8 * 2000 = 16,000 bytes each: ids at 28, translations at 16,028, text at
    // 32,028. With the text the image has 134,428 bytes, while the lengths in the tables add up to
    // about 408 million.
    const uint32_t ids = 28, translations = ids + 8 * kEntries, text = translations + 8 * kEntries;
    // The header is built like MoImage's, so the image passes the check on its first word and is
    // turned down for its size.
    for (uint32_t v : {0x950412deu, 0u, kEntries, ids, translations, 0u, 0u})
        u32(v);
    for (uint32_t i = 0; i < kEntries; ++i)
    {
        // Each id is one byte shorter and starts one byte later, so all end at the image's last
        // byte and no entry points outside it. Entry 1 has 102,399 bytes from 32,029. The
        // differing lengths also keep the ids distinct.
        u32(kText - i);
        u32(text + i);
    }
    for (uint32_t i = 0; i < kEntries; ++i)
    {
        // Every translation is the same whole text, so 2000 entries repeat 100 KB that is stored
        // once.
        u32(kText);
        u32(text);
    }
    return bytes + std::string(kText, 'x');
}

std::string ReadLogs()
{
    std::string all;
    // With an error code a missing log folder gives an empty range instead of an exception, and
    // the caller's check then fails with an empty text.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(GetHomeFolder()) / "tarvologs", ec))
        all += ReadWholeFile(entry.path());
    return all;
}
} // namespace

// The first of the pair picks the image and names the test; the second is the reason the log must
// give.
class SkippedCatalogue : public StartupSync,
                         public testing::WithParamInterface<std::pair<const char*, const char*>>
{
};

TEST_P(SkippedCatalogue, IsLoggedWithItsReasonAndTheLibrariesStillCome)
{
    // The std::string makes this a comparison of characters, not of two pointers. The other image,
    // 100 times 'Z', already fails at its first word.
    const std::string image =
        GetParam().first == std::string("oversized") ? OverlappingMoImage() : std::string(100, 'Z');
    ScriptedReply catalogue;
    catalogue.data = WireItem::Array({WireItem::Base64(image)});
    StandInServer().ScriptReply(SCGetSchemasTrans::kCode, catalogue);
    ScriptedReply autoload;
    autoload.data = WireItem::Array({WireItem::Array({WireItem::Int(42)})});
    StandInServer().ScriptReply(SCGetAutoloadLibrary::kCode, autoload);
    ScriptCheckout({LibraryRow(42, LibraryFile("a.tlib"), L"Tipos(42).tlib")});

    plugins_->Startup();

    // The catalogue is asked for in the same start-up, so a skipped one must not keep the later
    // library requests from being sent.
    EXPECT_EQ(RequestsOf(SCCheckoutLibraries::kCode).size(), 1u);
    EXPECT_TRUE(TarvoLibrary(42, true).IsValid());
    const std::string logs = ReadLogs();
    EXPECT_NE(logs.find(std::string("Schema-name translations skipped: ") + GetParam().second),
              std::string::npos)
        << logs;
}

// The pair's first text becomes part of the test's name, for which GoogleTest takes only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(StartupSync, SkippedCatalogue,
                         testing::Values(std::pair{"malformed", "Invalid MO magic number"},
                                         std::pair{"oversized", "MO catalogue larger than its image allows"}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(StartupSync, WithNothingToLoadStartupStillAsksForANoLibraryCheckOut)
{
    plugins_->Startup();
    const auto checkouts = RequestsOf(SCCheckoutLibraries::kCode);
    ASSERT_EQ(checkouts.size(), 1u);
    // The request is sent even without ids, and the list then travels as an empty value, not as an
    // array without elements.
    EXPECT_EQ(Describe(checkouts[0].params), "array[empty, boolean:true]");
    EXPECT_EQ(session_->GetApplication().GetLibraries().GetCount(), 0);
    EXPECT_TRUE(ui_->GetRecorded().empty());
}

TEST_F(StartupSync, AnOpenLibraryStaysWhenTheActionDoesNotReplaceIt)
{
    // This test calls the check-out without a start-up, which would otherwise have attached the
    // login data.
    PluginLoginData::Attach();
    const fs::path open = folder_ / "mine.tlib";
    TarvoLibrary library;
    ASSERT_TRUE(library.Open(PathToWide(open)));
    // An ordinary library id, not a read-only value: the lookups below therefore pass false.
    library.SetLibraryId(42);
    ScriptCheckout({LibraryRow(42, LibraryFile("a.tlib"), L"Tipos(42).tlib"),
                    LibraryRow(44, LibraryFile("c.tlib"), L"Plain.tlib")});

    // Neither readOnly nor replaceOpen is given. The server sends both libraries all the same, and
    // the one already open under 42 has to win over its row.
    CheckoutLibraries({42, 44}, {.report = true});

    EXPECT_EQ(PathOf(TarvoLibrary(42, false)), PathToWide(open));
    // "Plain.tlib" has no "(44)" to drop, so the name is kept whole.
    EXPECT_EQ(PathOf(TarvoLibrary(44, false)), PathToWide(Repository() / "Libraries" / "44" / "Plain.tlib"));
    EXPECT_EQ(TarvoLibrary(44, false).GetReadOnlyValue(), 0);
    EXPECT_TRUE(fs::is_empty(Repository() / "Temp"));
    // The file received for 42 is dropped before a folder is made for it, and the check above
    // shows that it does not stay in Temp either.
    EXPECT_FALSE(fs::exists(Repository() / "Libraries" / "42"));
    EXPECT_TRUE(ui_->GetRecorded().empty());
}

TEST_F(StartupSync, ServerFileNamesNeverReachOutsideTheRepository)
{
    PluginLoginData::Attach();
    ScriptCheckout({LibraryRow(42, LibraryFile("a.tlib"), L"../../escape(42).tlib")});
    CheckoutLibraries({42}, {.readOnly = true, .replaceOpen = true, .report = true});

    const TarvoLibrary library(42, true);
    ASSERT_TRUE(library.IsValid());
    // Each slash becomes an underscore and "(42)" is dropped, so "../../escape(42).tlib" turns
    // into the single name ".._.._escape.tlib" inside the library's own folder.
    EXPECT_EQ(PathOf(library), PathToWide(Repository() / "Libraries" / "42" / ".._.._escape.tlib"));
    // The walk covers the whole home folder, not just the repository, so it also finds a copy that
    // landed above it.
    for (const auto& entry : fs::recursive_directory_iterator(GetHomeFolder()))
    {
        const bool escaped = entry.path().filename().string().find("escape") != std::string::npos;
        EXPECT_TRUE(!escaped || entry.path().parent_path() == Repository() / "Libraries" / "42")
            << entry.path();
    }
    EXPECT_TRUE(ui_->GetRecorded().empty());

    // A name that cannot name a file opens nothing, and the failure is shown.
    ScriptCheckout({LibraryRow(45, LibraryFile("b.tlib"), L"..")});
    // No dialog had been shown up to here, as checked above, so the one counted below belongs to
    // this check-out.
    CheckoutLibraries({45}, {.readOnly = true, .replaceOpen = true, .report = true});
    EXPECT_FALSE(TarvoLibrary(45, true).IsValid());
    EXPECT_EQ(ui_->GetRecorded("dialog").size(), 1u);
}

namespace
{
// What a view that follows server changes hears.
class HeardLibraries : public TarvoItemContainer
{
public:
    // Keeps copies of the values and not the items, which do not outlive the broadcast. Items that
    // are not libraries are passed over.
    void ItemsChanged(const std::vector<TarvoItem*>& items) override
    {
        for (TarvoItem* item : items)
            if (const auto* library = dynamic_cast<const TarvoItemLibrary*>(item))
                changed.emplace_back(library->GetId(), library->GetName(), library->GetCheckedOutBy());
    }
    // Counts calls, not items, so that an added or removed notice shows up even if its list is
    // empty.
    void ItemsAdded(const std::vector<TarvoItem*>&) override { ++others; }
    void ItemsRemoved(const std::vector<TarvoItem*>&) override { ++others; }

    std::vector<std::tuple<int32_t, std::wstring, int32_t>> changed;
    int others = 0;
};

// A library as the update group carries it. The fields go by position: the id is second, the name
// sixth and the user who has it checked out eighth, so the empty ones between must stay.
WireItem LibraryObject(int32_t id, const std::wstring& name, int32_t checkedOutBy)
{
    return WireItem::Array({WireItem::Int(8), WireItem::Int(id), WireItem::Empty(), WireItem::Empty(),
                            WireItem::Empty(), WireItem::String(name), WireItem::Int(1),
                            WireItem::Int(checkedOutBy), WireItem::Array({})});
}
} // namespace

TEST_F(StartupSync, TheCheckOutHandsItsUpdateGroupToTheViews)
{
    PluginLoginData::Attach();
    // The view is never registered by the test; it only has to exist before the check-out to hear
    // its changes.
    HeardLibraries view;
    ScriptCheckout({LibraryRow(46, LibraryFile("d.tlib"), L"Iconos(46).tlib")},
                   WireItem::Array({WireItem::Array({LibraryObject(46, L"Iconos", 7)}), WireItem::Array({}),
                                    WireItem::Array({})}));
    // Taken before the check-out and compared afterwards, since the cache may already hold items
    // of its own.
    const std::size_t cached = TarvoCacheItems::Instance().GetCount();

    CheckoutLibraries({46}, {.report = true});

    ASSERT_EQ(view.changed.size(), 1u);
    EXPECT_EQ(view.changed[0], std::make_tuple(46, std::wstring(L"Iconos"), 7));
    EXPECT_EQ(view.others, 0);
    EXPECT_TRUE(TarvoLibrary(46, false).IsValid());
    EXPECT_EQ(TarvoCacheItems::Instance().GetCount(), cached) << "the broadcast's items outlived it";
    EXPECT_TRUE(ui_->GetRecorded().empty());
}

TEST_F(StartupSync, TheUpdateGroupIsAppliedAfterEveryLibraryReadAlsoOneThatCannotBeOpened)
{
    PluginLoginData::Attach();
    const fs::path junk = folder_ / "server" / "junk.tlib";
    WriteWholeFile(junk, "not a library");
    struct Case
    {
        const char* name;
        bool secondOpens;
        size_t applied;
        int32_t firstId; // each case its own libraries: the first case's stay open
    };
    for (const Case& c :
         {Case{"every library opens", true, 3u, 47}, Case{"the second cannot be opened", false, 2u, 57}})
    {
        SCOPED_TRACE(c.name);
        // A new view for each case, so that its count starts at nothing.
        HeardLibraries view;
        const int32_t first = c.firstId, second = c.firstId + 1, third = c.firstId + 2;
        std::vector<WireItem> rows = {LibraryRow(first, LibraryFile("e.tlib"), L"Uno.tlib")};
        rows.push_back(c.secondOpens ? LibraryRow(second, LibraryFile("f.tlib"), L"Dos.tlib")
                                     : LibraryRow(second, junk, L"Dos.tlib"));
        // After a library that cannot be opened the loop ends: the third is not reached.
        rows.push_back(LibraryRow(third, LibraryFile("g.tlib"), L"Tres.tlib"));
        // The group names only the first library, whichever row is being read, so the number of
        // changes heard is the number of times the group was applied.
        ScriptCheckout(std::move(rows), WireItem::Array({WireItem::Array({LibraryObject(first, L"Uno", 7)}),
                                                         WireItem::Array({}), WireItem::Array({})}));

        CheckoutLibraries({first, second, third}, {.replaceOpen = true, .report = false});

        // Three rows read give 3. When the second fails the group is still applied for it, giving
        // 2, and the loop ends before the third.
        EXPECT_EQ(view.changed.size(), c.applied);
        // The third library is open only if the loop got past the second.
        EXPECT_EQ(TarvoLibrary(third, false).IsValid(), c.secondOpens);
    }
}
