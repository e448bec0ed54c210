// The object-property palette in tarvo-host with the plug-in against the stand-in server, as a
// user drives it: libraries filtered by name, the filter saved and found again in the next run,
// two libraries renamed at once, a library checked out from its context menu, a document's pages
// checked out from its context menu and opened, and listed checked out to its holder and to
// another user, a document's preview gone with the list at shutdown, library files imported;
// checked by the request log, the alerts, the palette's dump, the saved front document, the
// plug-in's log and the palette's snapshot.

#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/Snapshot.h"

#include "common/TextConversions.h"
#include "host/model/Library.h"
#include "host/ui/XDisplay.h"

#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCCheckinLibraries.h"
#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCDownloadPreview.h"
#include "soap/Commands/SCGetLibraries.h"
#include "soap/Commands/SCGetPagesToCheckout.h"
#include "soap/Commands/SCGetTemplates.h"
#include "soap/Commands/SCImportLibraries.h"
#include "soap/Commands/SCLoadFilter.h"
#include "soap/Commands/SCSaveFilter.h"
#include "soap/Commands/SCSetProperty.h"
#include "soap/Commands/SCSetUserPref.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/records/QueryRecords.h"
#include "tools/content-server/WireRecord.h"

#include <regex>

namespace fs = std::filesystem;

class object_properties_host : public CompanionWithRunner
{
protected:
    // The session file of user "ana" in the mode, with the privileges (lines "code=*").
    void WriteSession(const std::string& mode, const std::string& privileges)
    {
        home_.WriteSession(mode, "[Privileges]\n" + privileges);
    }

    // Lists the libraries, imports the files chosen (paths separated by blanks) and lists them
    // again, with a dump of the palette after each list.
    ProgramResult ImportLibraries(const std::string& chosen)
    {
        return RunHostScript("palette show ObjectProperties\n"
                             "ui set objectKind Library\n"
                             "ui press applyFilter\nidle 1\n"
                             "ui dump ObjectProperties\n"
                             "choose " +
                             chosen +
                             "\n"
                             "ui press importObjects\nidle 1\n"
                             "ui press applyFilter\nidle 1\n"
                             "ui dump ObjectProperties\n"
                             "quit\n");
    }

    ProgramResult ShowAndDumpThePalette()
    {
        return RunHostScript("palette show ObjectProperties\n"
                             "ui dump ObjectProperties\n"
                             "quit\n");
    }
};

namespace
{

bool Has(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

// An empty library, as the host saves one.
void MakeLibraryFile(const fs::path& file)
{
    host::LibraryList libraries;
    libraries.Close(libraries.Open(juce::File(file.string())));
}

// The keys of a library query's filter lines.
std::vector<std::string> FilterKeys(const RecordedRequest& request)
{
    std::vector<std::string> keys;
    for (const WireItem& line : wire::Get(request.params, SCGetLibraries::Filters))
        keys.push_back(wire::At(line, SDFilterParameter::Key.kPosition)->narrow);
    return keys;
}
} // namespace

TEST_F(object_properties_host, libraries_are_filtered_saved_as_a_filter_and_renamed_together)
{
    ServeDemoFixture();
    WriteSession("server", "1087=*\n1090=*\n1091=*\n1007=*\n");
    const fs::path shot = home_ / "objects.png";
    StandInServer().ClearRequests();
    const ProgramResult first = RunHostScript("palette show ObjectProperties\n"
                                              "ui set objectKind Library\n"
                                              "ui set l.NAME.operator Contain\n"
                                              "ui set l.NAME diario\n"
                                              "ui press applyFilter\n"
                                              "ui dump ObjectProperties\n"
                                              "ui press saveFilter\n"
                                              "ui set teTemplateName Mine\n"
                                              "ui press ok\n"
                                              "idle 1\n"
                                              "ui dump ObjectProperties\n"
                                              "ui set l.NAME.operator Unused\nidle 0\n"
                                              "ui press applyFilter\nidle 0\n"
                                              "ui select objectTable 0 1\nidle 0\n"
                                              "ui press objectTabs.Properties\nidle 0\n"
                                              "ui set Library.ItemName Cabeceras\nidle 0\n"
                                              "ui key return\nidle 0\n"
                                              "snapshot " +
                                              shot.string() +
                                              " ObjectProperties\nidle 0\n"
                                              "ui press objectTabs.Filter\nidle 0\n"
                                              "ui set filterscombo Mine\nidle 0\n"
                                              "quit\n");
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_TRUE(Has(first.out, "l.NAME.operator TarvoOperatorFilterComponent")) << first.out;
    // The first dump, before the name dialog, lists the one matching library as the only row.
    const std::string firstDump = first.out.substr(0, first.out.find("dialog: "));
    const std::size_t listed = firstDump.find("row 0 \"");
    ASSERT_NE(listed, std::string::npos) << first.out;
    EXPECT_TRUE(
        Has(firstDump.substr(listed, firstDump.find('\n', listed) - listed), "\"Elementos del diario\""))
        << firstDump;
    EXPECT_FALSE(Has(firstDump, "row 1 ")) << firstDump;

    const auto queries = RequestsOf(SCGetLibraries::kCode);
    ASSERT_GE(queries.size(), 2u) << first.out;
    EXPECT_EQ(FilterKeys(queries[0]), (std::vector<std::string>{"l.NAME"}));
    EXPECT_FALSE(RequestsOf(SCLoadFilter::kCode).empty());
    const auto saves = RequestsOf(SCSaveFilter::kCode);
    ASSERT_FALSE(saves.empty());
    EXPECT_EQ(wire::Get(wire::Get(saves[0].params, SCSaveFilter::Filters).at(0), SDFilter::Name), L"Mine");

    const auto edits = RequestsOf(SCSetProperty::kCode);
    ASSERT_EQ(edits.size(), 1u) << first.out;
    EXPECT_EQ(wire::Get(edits[0].params, SCSetProperty::ObjectKind), 8);
    auto ids = wire::Get(edits[0].params, SCSetProperty::ObjectIds);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(wire::Get(edits[0].params, SCSetProperty::TextValue), L"Cabeceras");

    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(shot.string()));
    ASSERT_TRUE(image.isValid());
    // Kept in the gallery for a look at the palette.
    WriteToGallery(image, "object-properties");

    // Closing stored the layout: the library kind, and the chosen filter of the kind.
    std::string stored;
    for (const RecordedRequest& request : RequestsOf(SCSetUserPref::kCode))
        stored += Describe(request.params) + "\n";
    EXPECT_TRUE(Has(stored, "OBJECTPROPERTYCOMP")) << stored;
    EXPECT_TRUE(Has(stored, "ObjectFilterComponent(8)")) << stored;

    // The next start lists "Mine", restores the library kind and applies the chosen filter.
    StandInServer().ClearRequests();
    const ProgramResult second = RunHostScript("palette show ObjectProperties\n"
                                               "idle 2\n"
                                               "ui dump ObjectProperties\n"
                                               "quit\n");
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_TRUE(Has(second.out, "filterscombo juce::ComboBox")) << second.out;
    EXPECT_TRUE(Has(second.out, "\"Mine\" rows=[0]")) << second.out;
    EXPECT_TRUE(Has(second.out, "\"Library\" rows=[1]")) << second.out;
    const auto reapplied = RequestsOf(SCGetLibraries::kCode);
    ASSERT_EQ(reapplied.size(), 1u) << second.out;
    EXPECT_EQ(FilterKeys(reapplied[0]), (std::vector<std::string>{"l.NAME"})) << first.out << second.out;
}

TEST_F(object_properties_host, without_the_palette_right_the_chooser_is_empty_and_the_palette_disabled)
{
    ServeDemoFixture();
    const ProgramResult run = ShowAndDumpThePalette();
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(Has(run.out, "SelectorPalette TarvoObjectPropertyPalette 0,0,260,360 disabled")) << run.out;
    EXPECT_TRUE(Has(run.out, "objectKind juce::ComboBox 64,8,188,24 disabled \"\" rows=[]")) << run.out;
}

TEST_F(object_properties_host, in_local_mode_the_palette_has_no_component)
{
    ServeDemoFixture();
    WriteSession("local", "1087=*\n");
    const ProgramResult run = ShowAndDumpThePalette();
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(Has(run.out, "[ObjectProperties]")) << run.out;
    EXPECT_FALSE(Has(run.out, "SelectorPalette")) << run.out;
    EXPECT_FALSE(Has(run.out, "objectKind")) << run.out;
}

TEST_F(object_properties_host,
       a_documents_preview_tab_downloads_its_preview_which_goes_with_the_list_at_shutdown)
{
    ServeDemoFixture();
    WriteSession("server", "1087=*\n1095=*\n10=*\n1007=*\n");
    StandInServer().ClearRequests();
    const fs::path preview = home_.Path() / "Tarvo-LOCAL" / "ana" / "Preview" / "preview-100.pdf";
    const ProgramResult run = RunHostScript("palette show ObjectProperties\n"
                                            "ui set objectKind Document\n"
                                            "ui press applyFilter\n"
                                            "ui select objectTable 0\n"
                                            "ui press objectTabs.Preview\n"
                                            "waitfor file " +
                                            preview.string() +
                                            " 60\n"
                                            "ui popup TarvoItemsList(7)(0)(0) Check out\n"
                                            "idle 2\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_EQ(RequestsOf(SCGetTemplates::kCode).size(), 1u) << run.out;
    EXPECT_FALSE(RequestsOf(SCDownloadPreview::kCode).empty()) << run.out;
    ASSERT_EQ(RequestsOf(SCCheckOut::kCode).size(), 1u) << run.out;
    // The palette's list goes after shutdown has let the login go; its documents' previews go
    // with it, and nothing is said of them.
    EXPECT_FALSE(fs::exists(preview));
    std::string logs;
    for (const auto& entry : fs::directory_iterator(home_ / "tarvologs"))
        logs += ReadWholeFile(entry.path());
    EXPECT_TRUE(Has(logs, "Initializing Tarvo Plugin")) << logs;
    EXPECT_FALSE(Has(logs, "[WARN] The document preview stays")) << logs;
}

TEST_F(object_properties_host, a_librarys_context_menu_checks_it_out_into_the_host)
{
    ServeDemoFixture();
    WriteSession("server", "1087=*\n1088=*\n");
    StandInServer().ClearRequests();
    const ProgramResult run = RunHostScript("palette show ObjectProperties\n"
                                            "ui set objectKind Library\n"
                                            "ui press applyFilter\nidle 1\n"
                                            "ui select objectTable 0\nidle 0\n"
                                            "ui popup TarvoItemsList(8)(0)(0) Check out\n"
                                            "idle 2\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Start-up's synchronisation sends its own 160 without ids; the menu's names the chosen row.
    std::vector<std::vector<int32_t>> named;
    for (const RecordedRequest& request : RequestsOf(SCCheckoutLibraries::kCode))
        if (std::vector<int32_t> ids = wire::Get(request.params, SCCheckoutLibraries::LibraryIds);
            !ids.empty())
            named.push_back(std::move(ids));
    EXPECT_EQ(named, (std::vector<std::vector<int32_t>>{{1}})) << run.out;
}

TEST_F(object_properties_host, a_documents_context_menu_checks_its_pages_out_and_opens_them)
{
    ServeDemoFixture();
    WriteSession("server", "1087=*\n1095=*\n10=*\n");
    const fs::path front = home_ / "front.tdoc";
    StandInServer().ClearRequests();
    const ProgramResult run = RunHostScript("palette show ObjectProperties\n"
                                            "ui set objectKind Document\n"
                                            "ui press applyFilter\nidle 1\n"
                                            "ui dump ObjectProperties\n"
                                            "ui select objectTable 0\nidle 0\n"
                                            "ui popup TarvoItemsList(7)(0)(0) Check out\n"
                                            "idle 2\n"
                                            "saveas " +
                                            front.string() +
                                            "\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The list shows the documents' own columns, the chosen row first.
    EXPECT_TRUE(Has(run.out, "row 0 \"EDN 2026-03-02 páginas 1-2\" \"100\" \"1\" \"No\"")) << run.out;

    // The server is asked for the pages of the chosen document, then for those pages.
    const auto asked = RequestsOf(SCGetPagesToCheckout::kCode);
    ASSERT_EQ(asked.size(), 1u) << run.out;
    const auto& objects = wire::Get(asked[0].params, SCGetPagesToCheckout::Objects);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(wire::Get(objects[0], SDObject::ObjectId), 100);
    EXPECT_EQ(wire::Get(objects[0], SDObject::ObjectKind), 7);
    const auto checkouts = RequestsOf(SCCheckOut::kCode);
    ASSERT_EQ(checkouts.size(), 1u) << run.out;
    EXPECT_EQ(wire::Get(checkouts[0].params, SCCheckOut::PageIds), (std::vector<int32_t>{1001, 1002}));
    EXPECT_TRUE(wire::Get(checkouts[0].params, SCCheckOut::CheckOutLayout));
    EXPECT_TRUE(wire::Get(checkouts[0].params, SCCheckOut::CheckOutContent));
    EXPECT_FALSE(wire::Get(checkouts[0].params, SCCheckOut::ReadOnly));
    EXPECT_FALSE(Has(run.out, "alert:")) << run.out;

    // The pages' document landed in the user's repository and is the host's front document.
    EXPECT_TRUE(fs::exists(home_.Path() / "Tarvo-LOCAL" / "ana" / "Paginas" / "100" /
                           "EDN 2026-03-02 páginas 1-2.indd"));
    KivraDocument opened;
    ASSERT_TRUE(opened.Open(PathToWide(front), true)) << run.out;
    EXPECT_EQ(opened.GetDocId(), 100);
    std::vector<KivraPage> sheets;
    opened.GetPages(sheets);
    EXPECT_EQ(sheets.size(), 2u);
    opened.Close();
}

TEST_F(object_properties_host, three_library_files_chosen_one_gone_import_the_other_two_and_name_it)
{
    ServeDemoFixture();
    WriteSession("server", "1087=*\n1090=*\n");
    const fs::path cabeceras = home_ / "Cabeceras.indl";
    const fs::path gone = home_ / "Gone.indl";
    const fs::path iconos = home_ / "Iconos.indl";
    MakeLibraryFile(cabeceras);
    MakeLibraryFile(iconos);
    StandInServer().ClearRequests();
    const ProgramResult run =
        ImportLibraries(cabeceras.string() + " " + gone.string() + " " + iconos.string());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(Has(run.out, "importObjects juce::TextButton")) << run.out;
    EXPECT_TRUE(Has(run.out, "\"Import Library\"")) << run.out;

    const auto imports = RequestsOf(SCImportLibraries::kCode);
    ASSERT_EQ(imports.size(), 1u) << run.out;
    const auto& records = wire::Get(imports[0].params, SCImportLibraries::Libraries);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(wire::Get(records[0], SDLibrary::Name), L"Cabeceras");
    EXPECT_EQ(wire::Get(records[1], SDLibrary::Name), L"Iconos");
    ASSERT_EQ(imports[0].attachments.size(), 2u);
    EXPECT_EQ(imports[0].attachments[0].bytes, ReadWholeFile(cabeceras));
    EXPECT_EQ(imports[0].attachments[1].bytes, ReadWholeFile(iconos));

    // One alert names the file that is gone, and only that one.
    const std::string alertLine = "alert: Tarvo: These library files no longer exist and are not imported:";
    ASSERT_TRUE(Has(run.out, alertLine)) << run.out;
    const std::string alert =
        run.out.substr(run.out.find(alertLine), alertLine.size() + 1 + gone.string().size());
    EXPECT_EQ(alert, alertLine + "\n" + gone.string()) << run.out;
    EXPECT_FALSE(Has(run.out.substr(run.out.find(alertLine) + alert.size()), "alert:")) << run.out;

    // Listed before the import without the new libraries, after it with them.
    const std::size_t second = run.out.rfind("[ObjectProperties]");
    ASSERT_NE(second, std::string::npos) << run.out;
    const std::string before = run.out.substr(0, second);
    const std::string after = run.out.substr(second);
    EXPECT_TRUE(Has(before, "row 0 ")) << before;
    EXPECT_FALSE(Has(before, "\"Cabeceras\"")) << before;
    EXPECT_TRUE(Has(after, "\"Cabeceras\"")) << after;
    EXPECT_TRUE(Has(after, "\"Iconos\"")) << after;
    EXPECT_FALSE(Has(after, "\"Gone\"")) << after;
}

// Files the host cannot open as a library (a text file, a host document) are refused, each
// named with the reason, before anything reaches the server; no library comes of them.
TEST_F(object_properties_host, files_that_are_no_library_are_refused_by_name_before_anything_is_sent)
{
    ServeDemoFixture();
    WriteSession("server", "1087=*\n1090=*\n");
    const fs::path rota = home_ / "rota.indl";
    const fs::path page = home_ / "pagina.indl";
    WriteWholeFile(rota, "turnos: ana, luis y marta\n");
    {
        host::Application& app = session_->GetApplication();
        app.SaveDocumentAs(app.NewDocument(L"pagina", 1), juce::File(page.string()));
        app.CloseAll();
    }
    StandInServer().ClearRequests();
    const ProgramResult run = ImportLibraries(rota.string() + " " + page.string());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(Has(run.out, "alert: Tarvo: These files are not libraries and are not imported:\n"
                             "Cannot open " +
                                 rota.string() + ": it is not a Tarvo host file\nCannot open " +
                                 page.string() + ": it is not a library\n"))
        << run.out;
    EXPECT_TRUE(RequestsOf(SCImportLibraries::kCode).empty()) << run.out;
    EXPECT_TRUE(RequestsOf(SCUploadFile::kCode).empty()) << run.out;
    const std::string after = run.out.substr(run.out.rfind("[ObjectProperties]"));
    EXPECT_TRUE(Has(after, "row 0 ")) << after;
    EXPECT_FALSE(Has(after, "\"rota\"")) << after;
    EXPECT_FALSE(Has(after, "\"pagina\"")) << after;
}

namespace
{
// The main divider's position of each object-property layout the server was given to store.
std::vector<int> StoredDividers()
{
    static const std::regex divider("OBJECTPROPERTYCOMP[^\\n]*dividerPos=[^0-9]*([0-9]+)");
    std::vector<int> positions;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCSetUserPref::kCode)
        {
            const std::string text = Describe(request.params);
            if (std::smatch match; std::regex_search(text, match, divider))
                positions.push_back(std::stoi(match[1].str()));
        }
    return positions;
}

// The line of the component with the ID in a dump.
std::string DumpLine(const std::string& dump, const std::string& id)
{
    const std::size_t at = dump.find("\n" + id + " ") != std::string::npos ? dump.find("\n" + id + " ")
                                                                           : dump.find(" " + id + " ");
    if (at == std::string::npos)
        return {};
    return dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
}
} // namespace

// Day after day the palette comes back as it was left: the layout stored at each shutdown is
// the one restored at the next start, and the filter tab keeps room to list the libraries.
TEST_F(object_properties_host, the_layout_holds_over_five_starts_and_the_filter_lists_at_each)
{
    ServeDemoFixture();
    WriteSession("server", "1087=*\n");
    const fs::path shot = home_ / "object-properties-second-start.png";
    std::vector<std::string> tabs;
    int firstStored = 0;
    for (int start = 1; start <= 5; ++start)
    {
        StandInServer().ClearRequests();
        const ProgramResult run =
            RunHostScript(std::string("palette show ObjectProperties\nidle 1\n") +
                          (start == 1 ? "ui set objectKind Library\nidle 0\n" : "") +
                          "ui press applyFilter\nidle 1\n"
                          "ui dump ObjectProperties\n" +
                          (start == 2 ? "snapshot " + shot.string() + " ObjectProperties\n" : "") + "quit\n");
        ASSERT_EQ(run.status, 0) << "start " << start << "\n" << run.out << run.err;
        EXPECT_EQ(RequestsOf(SCGetLibraries::kCode).size(), 1u) << "start " << start << "\n" << run.out;
        EXPECT_TRUE(Has(run.out, "row 0 \"")) << "start " << start << "\n" << run.out;
        tabs.push_back(DumpLine(run.out, "objectTabs"));
        const std::vector<int> stored = StoredDividers();
        ASSERT_EQ(stored.size(), 1u) << "start " << start << "\n" << run.out;
        EXPECT_GT(stored[0], 100) << "start " << start;
        if (start == 1)
            firstStored = stored[0];
        EXPECT_EQ(stored[0], firstStored) << "start " << start;
    }
    for (const std::string& line : tabs)
        EXPECT_EQ(line, tabs.front());
    EXPECT_FALSE(tabs.front().empty());

    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(shot.string()));
    ASSERT_TRUE(image.isValid());
    // Kept in the gallery for a look.
    WriteToGallery(image, "object-properties-second-start");
}

// A library checked in as a new version stays checked out to its user, as its row says; the
// plain check-in that follows then ends the check-out.
TEST_F(object_properties_host, a_library_checked_in_as_a_version_is_then_checked_in)
{
    ServeDemoFixture();
    // The server's own check-out, which hands out the library's file.
    StandInServer().ClearScript(SCCheckoutLibraries::kCode);
    // Ana Ruiz, a user of the fixture, so the rows name her.
    WriteWholeFile(home_ / "s.ini", "[Session]\nUserId=5\nSessionId=4711\nLoginName=ana\nMode=server\n"
                                    "[Privileges]\n1087=*\n1088=*\n");
    StandInServer().ClearRequests();
    const ProgramResult run = RunHostScript("palette show ObjectProperties\nidle 1\n"
                                            "ui set objectKind Library\nidle 0\n"
                                            "ui press applyFilter\nidle 1\n"
                                            "ui select objectTable 1\nidle 0\n"
                                            "ui popup TarvoItemsList(8)(0)(0) Check out\nidle 2\n"
                                            "ui dump ObjectProperties\n"
                                            "ui popup TarvoItemsList(8)(0)(0) Check in version\nidle 2\n"
                                            "ui dump ObjectProperties\n"
                                            "ui popup TarvoItemsList(8)(0)(0) Check in\nidle 2\n"
                                            "ui dump ObjectProperties\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(Has(run.out, "dialog: Tarvo Error")) << run.out;
    EXPECT_FALSE(Has(run.out, "alert:")) << run.out;

    const auto checkIns = RequestsOf(SCCheckinLibraries::kCode);
    ASSERT_EQ(checkIns.size(), 2u) << run.out;
    EXPECT_TRUE(wire::Get(checkIns[0].params, SCCheckinLibraries::NewVersion));
    EXPECT_FALSE(wire::Get(checkIns[1].params, SCCheckinLibraries::NewVersion));
    for (const RecordedRequest& checkIn : checkIns)
    {
        const auto& libraries = wire::Get(checkIn.params, SCCheckinLibraries::Libraries);
        ASSERT_EQ(libraries.size(), 1u);
        EXPECT_EQ(wire::Get(libraries[0], SDLibrary::Id), 2);
    }

    // The library's row after each step: checked out, checked in as a version (still hers),
    // checked in.
    std::vector<std::string> rows;
    for (std::size_t at = run.out.find("row 1 \""); at != std::string::npos;
         at = run.out.find("row 1 \"", at + 1))
        rows.push_back(run.out.substr(at, run.out.find('\n', at) - at));
    ASSERT_EQ(rows.size(), 3u) << run.out;
    EXPECT_TRUE(rows[0].ends_with("\"Ana Ruiz\"")) << rows[0];
    EXPECT_TRUE(rows[1].ends_with("\"Ana Ruiz\"")) << rows[1];
    EXPECT_TRUE(rows[2].ends_with("\"\"")) << rows[2];
}

// A library's name typed without Return, then a click on the other row: the name goes to the
// server once, for the library it was typed for, although the save sorts the list again under
// the panel; the host lives on and the panel shows the library clicked.
TEST_F(object_properties_host, a_name_typed_without_return_is_saved_when_another_row_is_clicked)
{
    ServeDemoFixture();
    WriteSession("server", "1087=*\n1090=*\n1091=*\n1007=*\n");
    StandInServer().ClearRequests();
    const ProgramResult run = RunHostScript("palette show ObjectProperties\n"
                                            "ui set objectKind Library\n"
                                            "ui press applyFilter\nidle 1\n"
                                            "ui select objectTable 0\nidle 0\n"
                                            "ui press objectTabs.Properties\nidle 0\n"
                                            "ui dump ObjectProperties\n"
                                            "ui set Library.ItemName Zona nueva\nidle 0\n"
                                            "ui select objectTable 1\nidle 1\n"
                                            "ui dump ObjectProperties\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::size_t second = run.out.rfind("[ObjectProperties]");
    ASSERT_NE(second, std::string::npos) << run.out;
    const std::string before = run.out.substr(0, second);
    const std::string after = run.out.substr(second);

    const auto edits = RequestsOf(SCSetProperty::kCode);
    ASSERT_EQ(edits.size(), 1u) << run.out;
    EXPECT_EQ(wire::Get(edits[0].params, SCSetProperty::ObjectKind), 8);
    const std::vector<int32_t> ids = wire::Get(edits[0].params, SCSetProperty::ObjectIds);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(wire::Get(edits[0].params, SCSetProperty::TextValue), L"Zona nueva");
    // The library typed for was the one shown first; the one shown at the end is the other.
    const std::string edited = ids[0] == 1 ? "Elementos del diario" : "Publicidad estándar";
    const std::string clicked = ids[0] == 1 ? "Publicidad estándar" : "Elementos del diario";
    EXPECT_TRUE(Has(before, "Library.ItemName juce::TextEditor 90,71,159,22 enabled \"" + edited + "\""))
        << before;
    EXPECT_TRUE(Has(after, "\"Zona nueva\"")) << after;
    EXPECT_TRUE(Has(after, "Library.ItemName juce::TextEditor 90,71,159,22 enabled \"" + clicked + "\""))
        << after;
}

// With a window, each palette floats in a window of its own, and on a screen without a window
// manager the windows pile up in one corner: the filter is set and applied on the palette's own
// controls, though the palettes shown after it lie over them.
TEST_F(object_properties_host, with_a_window_the_filter_is_applied_under_other_floating_palettes)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    ServeDemoFixture();
    WriteSession("server", "1087=*\n1095=*\n10=*\n");
    StandInServer().ClearRequests();
    WriteWholeFile(home_ / "run.script", "palette show ObjectProperties\nidle 1\n"
                                         "palette show Assets\npalette show Content\nidle 1\n"
                                         "ui set objectKind Document\nidle 1\n"
                                         "ui press applyFilter\nidle 1\n"
                                         "ui dump ObjectProperties\n"
                                         "quit\n");
    std::vector<std::string> command = HostCommand();
    std::erase(command, std::string("--headless"));
    const ProgramResult run = RunChildProgram(command, home_.Path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(RequestsOf(SCGetTemplates::kCode).size(), 1u) << run.out;
    EXPECT_TRUE(Has(run.out, "row 0 \"EDN 2026-03-02 páginas 1-2\"")) << run.out;
    // No other button took the press (the save-filter button beside it opens its name dialog).
    EXPECT_FALSE(Has(run.out, "dialog:")) << run.out;
}

TEST_F(object_properties_host, a_checked_out_document_is_listed_checked_out_to_its_holder_and_to_another_user)
{
    ServeDemoFixture();
    WriteSession("server", "1087=*\n1095=*\n10=*\n");
    const std::string listDocuments = "palette show ObjectProperties\n"
                                      "ui set objectKind Document\n"
                                      "ui press applyFilter\nidle 1\n"
                                      "ui dump ObjectProperties\n";
    const ProgramResult holder = RunHostScript(listDocuments +
                                               "ui select objectTable 0\nidle 0\n"
                                               "ui popup TarvoItemsList(7)(0)(0) Check out\n"
                                               "idle 2\n" +
                                               listDocuments + "quit\n");
    ASSERT_EQ(holder.status, 0) << holder.out << holder.err;
    const std::string row0 = "row 0 \"EDN 2026-03-02 páginas 1-2\" \"100\" \"1\" ";
    const std::size_t before = holder.out.find(row0 + "\"No\"");
    ASSERT_NE(before, std::string::npos) << holder.out;
    // Listed again after the check-out, by its holder: checked out; the others not.
    const std::string after = holder.out.substr(before + row0.size());
    EXPECT_TRUE(Has(after, row0 + "\"Yes\"")) << holder.out;
    EXPECT_TRUE(Has(after, "row 1 \"EDN 2026-03-02 páginas 3-4\" \"101\" \"1\" \"No\"")) << holder.out;

    // Another user's list says so too.
    WriteWholeFile(home_ / "s.ini", "[Session]\nUserId=2\nSessionId=4712\nLoginName=eva\nMode=server\n"
                                    "[Privileges]\n1087=*\n1095=*\n");
    const ProgramResult other = RunHostScript(listDocuments + "quit\n");
    ASSERT_EQ(other.status, 0) << other.out << other.err;
    EXPECT_TRUE(Has(other.out, row0 + "\"Yes\"")) << other.out;
}
