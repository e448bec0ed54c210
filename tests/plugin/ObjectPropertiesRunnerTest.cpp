// The object-property palette in tarvo-host with the plug-in against the stand-in server, as a
// user drives it: libraries filtered by name, the filter saved and found again in the next run,
// two libraries renamed at once, a library checked out from its context menu, a document's pages
// checked out from its context menu and opened, library files imported; checked by the request
// log, the alerts, the palette's dump, the saved front document and the palette's snapshot.

#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/Snapshot.h"

#include "common/TextConversions.h"

#include "soap/Commands/SCCheckOut.h"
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
#include "soap/records/QueryRecords.h"
#include "tools/content-server/WireRecord.h"

namespace fs = std::filesystem;

class object_properties_host : public CompanionWithRunner
{
protected:
    // The session file of user "ana" in the mode, with the privileges (lines "code=*").
    void WriteSession(const std::string& mode, const std::string& privileges)
    {
        home_.WriteSession(mode, "[Privileges]\n" + privileges);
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

TEST_F(object_properties_host, a_documents_preview_tab_downloads_its_preview)
{
    ServeDemoFixture();
    WriteSession("server", "1087=*\n1095=*\n1007=*\n");
    StandInServer().ClearRequests();
    const ProgramResult run = RunHostScript("palette show ObjectProperties\n"
                                            "ui set objectKind Document\n"
                                            "ui press applyFilter\n"
                                            "ui select objectTable 0\n"
                                            "ui press objectTabs.Preview\n"
                                            "idle 2\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_EQ(RequestsOf(SCGetTemplates::kCode).size(), 1u) << run.out;
    EXPECT_FALSE(RequestsOf(SCDownloadPreview::kCode).empty()) << run.out;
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
    WriteWholeFile(cabeceras, "library of headings");
    WriteWholeFile(iconos, "library of icons");
    StandInServer().ClearRequests();
    const ProgramResult run = RunHostScript("palette show ObjectProperties\n"
                                            "ui set objectKind Library\n"
                                            "ui press applyFilter\nidle 1\n"
                                            "ui dump ObjectProperties\n"
                                            "choose " +
                                            cabeceras.string() + " " + gone.string() + " " + iconos.string() +
                                            "\n"
                                            "ui press importObjects\nidle 1\n"
                                            "ui press applyFilter\nidle 1\n"
                                            "ui dump ObjectProperties\n"
                                            "quit\n");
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
    EXPECT_EQ(imports[0].attachments[0].bytes, "library of headings");
    EXPECT_EQ(imports[0].attachments[1].bytes, "library of icons");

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
