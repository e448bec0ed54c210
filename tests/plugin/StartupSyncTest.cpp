// Start-up in server mode against the stand-in server: the schema-name catalogue is bound and
// the autoload and read-only libraries are opened fresh from the repository; the library
// check-out keeps every file inside the repository.

#include "tests/plugin/PluginFixture.h"
#include "plugin/PluginLoginData.h"
#include "tests/support/StandInServer.h"

#include "commonVrell/document/TarvoLibrary.h"
#include "commonVrell/orders/TarvoLibraryCheckout.h"

#include "common/Folders.h"
#include "common/MessageCatalog.h"
#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCGetAutoloadLibrary.h"
#include "soap/Commands/SCGetSchemasTrans.h"
#include "common/TextConversions.h"

namespace fs = std::filesystem;

namespace
{
// A message catalogue image of one translation, little-endian.
std::string MoImage(const std::string& id, const std::string& text)
{
    std::string bytes;
    const auto u32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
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
    u32(strings + static_cast<uint32_t>(id.size()) + 1);
    return bytes + id + '\0' + text + '\0';
}

class StartupSync : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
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
        library.SetMetadata(L"made", L"by the server");
        library.Close();
        return path;
    }

    static WireItem LibraryRow(int32_t id, const fs::path& file, const std::wstring& name)
    {
        return WireItem::Array({WireItem::Int(id), WireItem::String(L"library"),
                                WireItem::AttachedFile(file, name, SDLibrary::kAttachmentType)});
    }

    void ScriptCheckout(std::vector<WireItem> rows)
    {
        ScriptedReply reply;
        reply.data = WireItem::Array({WireItem::Array(std::move(rows))});
        StandInServer().ScriptReply(SCCheckoutLibraries::kCode, reply);
    }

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
    autoload.data = WireItem::Array({WireItem::Array({WireItem::Int(42)})});
    StandInServer().ScriptReply(SCGetAutoloadLibrary::kCode, autoload);
    ScriptCheckout({LibraryRow(42, LibraryFile("a.tlib"), L"Tipos(42).tlib"),
                    LibraryRow(43, LibraryFile("b.tlib"), L"Viejos(43).tlib")});

    // A read-only copy of library 43 from an earlier session is open.
    const fs::path old = Repository() / "Libraries" / "43" / "Viejos.tlib";
    fs::create_directories(old.parent_path());
    {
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
    EXPECT_EQ(Describe(checkouts[0].params), "array[array[int:42, int:43], boolean:true]");

    for (const auto& [id, name] : {std::pair{42, "Tipos.tlib"}, {43, "Viejos.tlib"}})
    {
        SCOPED_TRACE(id);
        const TarvoLibrary library(id, true);
        ASSERT_TRUE(library.IsValid());
        EXPECT_EQ(library.GetLibraryId(), 0);
        EXPECT_EQ(PathOf(library), PathToWide(Repository() / "Libraries" / std::to_string(id) / name));
        std::wstring made;
        library.GetMetadata(L"made", made, L"");
        EXPECT_EQ(made, L"by the server");
    }
    EXPECT_EQ(session_->GetApplication().GetLibraries().GetCount(), 2);
    EXPECT_TRUE(fs::is_empty(Repository() / "Temp"));
    EXPECT_TRUE(ui_->GetRecorded().empty());
}

TEST_F(StartupSync, WithNothingToLoadStartupStillAsksForANoLibraryCheckOut)
{
    plugins_->Startup();
    const auto checkouts = RequestsOf(SCCheckoutLibraries::kCode);
    ASSERT_EQ(checkouts.size(), 1u);
    EXPECT_EQ(Describe(checkouts[0].params), "array[empty, boolean:true]");
    EXPECT_EQ(session_->GetApplication().GetLibraries().GetCount(), 0);
    EXPECT_TRUE(ui_->GetRecorded().empty());
}

TEST_F(StartupSync, AnOpenLibraryStaysWhenTheActionDoesNotReplaceIt)
{
    PluginLoginData::Attach();
    const fs::path open = folder_ / "mine.tlib";
    TarvoLibrary library;
    ASSERT_TRUE(library.Open(PathToWide(open)));
    library.SetLibraryId(42);
    ScriptCheckout({LibraryRow(42, LibraryFile("a.tlib"), L"Tipos(42).tlib"),
                    LibraryRow(44, LibraryFile("c.tlib"), L"Plain.tlib")});

    CheckoutLibraries({42, 44}, {.report = true});

    EXPECT_EQ(PathOf(TarvoLibrary(42, false)), PathToWide(open));
    EXPECT_EQ(PathOf(TarvoLibrary(44, false)), PathToWide(Repository() / "Libraries" / "44" / "Plain.tlib"));
    EXPECT_EQ(TarvoLibrary(44, false).GetReadOnlyValue(), 0);
    EXPECT_TRUE(fs::is_empty(Repository() / "Temp"));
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
    EXPECT_EQ(PathOf(library), PathToWide(Repository() / "Libraries" / "42" / ".._.._escape.tlib"));
    for (const auto& entry : fs::recursive_directory_iterator(GetHomeFolder()))
    {
        const bool escaped = entry.path().filename().string().find("escape") != std::string::npos;
        EXPECT_TRUE(!escaped || entry.path().parent_path() == Repository() / "Libraries" / "42")
            << entry.path();
    }
    EXPECT_TRUE(ui_->GetRecorded().empty());

    // A name that cannot name a file opens nothing, and the failure is shown.
    ScriptCheckout({LibraryRow(45, LibraryFile("b.tlib"), L"..")});
    CheckoutLibraries({45}, {.readOnly = true, .replaceOpen = true, .report = true});
    EXPECT_FALSE(TarvoLibrary(45, true).IsValid());
    EXPECT_EQ(ui_->GetRecorded("dialog").size(), 1u);
}
