/*
 * Checks the page handle: sides, numbers and names, geometry, frames made on a page, items carried
 * between documents, deletion and PDF export, and also how preset texts are read. Expected
 * positions follow from pages of 400 by 600 and from margins that are set in the test or are the
 * default 36. The export tests read the written file back with MuPDF and pdfinfo and so do not
 * rely on the exporter's own word. The tests that expect a logged error first point the shared
 * Logger at their temporary folder.
 */
#include "tests/commonVrell/VrellFixture.h"

#include "common/Logger.h"
#include "host/kernel/HostError.h"
#include "host/model/PageItems.h"
#include "host/model/Pages.h"
#include "host/output/PdfPresets.h"
#include "host/text/TextStories.h"
#include "session/TarvoSession.h"
#include "soap/session/TarvoLoginData.h"

#include "tests/support/PdfTestTools.h"

#include <regex>

TEST_F(VrellFixture, PageSidesNumbersAndNames)
{
    host::Document& d = App().NewDocument(L"sides", 3);
    VrellDocument doc(&d, host::Database::kRootUID);
    // The side is 1 until facing pages are switched on; the same page then changes to 2. A handle
    // without a page gives 0, which no real page here has.
    EXPECT_EQ(doc.GetPageByIndex(0).GetPageSide(), 1) << "unisided";
    host::Pages::SetFacingPages(d, true);
    // Host page types 2 (right), 0 (left), 2 (right) give 2, 3, 2.
    EXPECT_EQ(doc.GetPageByIndex(0).GetPageSide(), 2);
    EXPECT_EQ(doc.GetPageByIndex(1).GetPageSide(), 3);
    EXPECT_EQ(doc.GetPageByIndex(2).GetPageSide(), 2);
    EXPECT_EQ(VrellPage().GetPageSide(), 0);
    // The server counts them the other way round; what is neither is unisided to it.
    EXPECT_EQ(doc.GetPageByIndex(0).GetServerPageSide(), 3);
    EXPECT_EQ(doc.GetPageByIndex(1).GetServerPageSide(), 2);
    EXPECT_EQ(VrellPage().GetServerPageSide(), 1);

    const VrellPage third = doc.GetPageByIndex(2);
    EXPECT_EQ(third.GetPageNumber(), 3);
    // The section adds a prefix to the name but does not restart the count, so the third page is
    // A-3 and its number value is the 3 behind the prefix.
    host::Pages::SetSection(d, third.GetUID(), L"A-", false);
    EXPECT_EQ(third.GetPageName(), L"A-3");
    EXPECT_EQ(third.GetPageNumberValue(), 3);

    // The log folder is set before the call that should log, or the error would go elsewhere and
    // the file read below would lack it.
    Logger::Instance().SetFolder(folder_.Path());
    Logger::Instance().SetMinLevel(Logger::Trace);
    // With lower-case Roman numerals the name is iii. It holds no digits to read, so the number
    // value falls back to 0 and an error is logged.
    host::Pages::SetSection(d, third.GetUID(), L"", true);
    EXPECT_EQ(third.GetPageName(), L"iii");
    EXPECT_EQ(third.GetPageNumberValue(), 0);
    const std::string log = ReadWholeFile(Logger::Instance().CurrentFile());
    EXPECT_NE(log.find("[ERROR]"), std::string::npos) << log;
}

TEST_F(VrellFixture, PageGeometry)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    const VrellPage page2(doc.GetDatabase(), u.page2);
    // The margins are left, top, right and bottom. The corner is at x 400 + 10 = 410 and y 20, and
    // the area measures 400 - 10 - 30 = 360 by 600 - 20 - 40 = 540.
    host::Pages::SetMargins(Doc(doc), u.page2, {10, 20, 30, 40});
    EXPECT_EQ(page2.GetOrigin(), (PMPoint{400, 0}));
    EXPECT_EQ(page2.GetMarginBoxCorner(), (PMPoint{410, 20}));
    EXPECT_EQ(page2.GetMarginOrigin(), (PMPoint{410, 20}));
    double w = 0, h = 0, x = 0, y = 0;
    page2.GetMarginAreaSize(w, h);
    EXPECT_DOUBLE_EQ(w, 360);
    EXPECT_DOUBLE_EQ(h, 540);
    page2.GetSize(w, h);
    EXPECT_DOUBLE_EQ(w, 400);
    page2.GetSpreadBounds(x, y, w, h);
    EXPECT_EQ((std::vector<double>{x, y, w, h}), (std::vector<double>{400, 0, 400, 600}));

    host::UIDList onPage1, onPage2;
    // With all flags false the group is missing altogether, and its members are not listed in its
    // stead.
    VrellPage(doc.GetDatabase(), u.page1).GetPageItems(onPage1, false, false, false, false);
    page2.GetPageItems(onPage2, true, false, true, false);
    EXPECT_EQ(onPage1.uids, (std::vector<host::UID>{u.headline, u.body1}));
    EXPECT_EQ(onPage2.uids, (std::vector<host::UID>{u.body2}));
    host::UIDList withGroup;
    VrellPage(doc.GetDatabase(), u.page1).GetPageItems(withGroup, true, false, true, false);
    // The group comes before its members. The inline frame is not listed, nor is the graphic
    // placed inside the picture.
    EXPECT_EQ(withGroup.uids, (std::vector<host::UID>{u.headline, u.body1, u.group, u.picture, u.note}));
}

TEST_F(VrellFixture, FramesAreMadeAndPlacedRelativeToPageOrMargins)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    const VrellPage page2(doc.GetDatabase(), u.page2);
    // With true the position counts from the margin corner: the default margin of 36 gives 36 + 5
    // = 41 and 36 + 6 = 42. GetBoundsOnPage counts from the page corner.
    const VrellPageItem frame = page2.CreateFrame(true, 5, 6, 70, 80);
    ASSERT_TRUE(frame.IsValid());
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(frame.GetBoundsOnPage(x, y, w, h));
    EXPECT_EQ((std::vector<double>{x, y, w, h}), (std::vector<double>{41, 42, 70, 80}));

    // The same arguments as at creation must leave the frame where it is, which shows that both
    // methods measure from the same corner.
    page2.SetFramePlacement(frame, true, 5, 6, 70, 80);
    frame.GetBoundsOnPage(x, y, w, h);
    EXPECT_EQ((std::vector<double>{x, y, w, h}), (std::vector<double>{41, 42, 70, 80}))
        << "no offset, no change";
    // With false the position counts from the page corner, so the numbers come back unchanged. The
    // frame is resized as well as moved.
    page2.SetFramePlacement(frame, false, 100, 200, 50, 60);
    frame.GetBoundsOnPage(x, y, w, h);
    EXPECT_EQ((std::vector<double>{x, y, w, h}), (std::vector<double>{100, 200, 50, 60}));

    EXPECT_FALSE(VrellPage().CreateFrame(false, 0, 0, 1, 1).IsValid());
}

TEST_F(VrellFixture, ItemsTravelBetweenDocumentsWithTheirLayersByName)
{
    FixtureUIDs u;
    VrellDocument source = BuildFixture(u);
    host::Document& s = Doc(source);
    const host::UID onCaptions =
        host::TextStories::CreateTextFrame(s, u.spread1, u.captions, {60, 500, 100, 30}, u"cap");
    const host::UID onLayer1 =
        host::TextStories::CreateTextFrame(s, u.spread1, s.GetLayers()[0], {200, 500, 100, 30}, u"body");
    host::PageItems::SetOnGuideLayer(s, onCaptions, true);
    // A locked item is the hard case for pasting: it has to change layers in the target and still
    // end up locked.
    host::PageItems::SetLocked(s, {&s, {onCaptions}}, true);

    PMPoint origin;
    std::vector<std::wstring> names;
    std::vector<int> indices;
    std::vector<bool> flags;
    const VrellPage page1(source.GetDatabase(), u.page1);
    // An empty list copies nothing and is reported as a failure.
    EXPECT_FALSE(page1.CopyItemsWithLayers({}, origin, names, indices, flags));
    ASSERT_TRUE(page1.CopyItemsWithLayers({Item(source, onLayer1), Item(source, onCaptions)}, origin, names,
                                          indices, flags));
    // The origin is the margin corner of the source page, with the default margins of 36. Pasting
    // needs it to keep the distance from the margins.
    EXPECT_EQ(origin, (PMPoint{36, 36}));
    // The names do not follow the order of the items passed in, where the one on Layer 1 came
    // first.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Captions", L"Layer 1"}));
    EXPECT_EQ(indices, (std::vector<int>{0, 1}));

    // The target knows only "Captions", which is not its active layer.
    host::Document& target = App().NewDocument(L"target", 1, 400, 600);
    const host::UID targetLayer1 = target.GetLayers()[0];
    host::Document& t = target;
    // After the renaming no layer of the target is called Layer 1, so the body text finds no match
    // by name.
    t.SetObjectName(targetLayer1, L"Base");
    const host::UID captions = t.CreateLayer(L"Captions");
    // Margins of 50 instead of 36 make the shift visible in the pasted position.
    host::Pages::SetMargins(t, t.GetAllPages()[0], {50, 50, 50, 50});
    const VrellPage targetPage(&t, t.GetAllPages()[0]);
    host::UIDList pasted;
    targetPage.PasteItemsWithLayers(pasted, names, indices, flags, origin);
    ASSERT_EQ(pasted.size(), 2u);
    // The order of the pasted items is not assumed. The story text sorts them: the caption goes to
    // index 1, the body to index 0.
    std::vector<host::UID> byText(2);
    for (host::UID uid : pasted.uids)
        byText[host::TextStories::GetText(t, host::TextStories::GetStory(t, uid)) == u"cap" ? 1 : 0] = uid;
    EXPECT_EQ(t.GetItemLayer(byText[1]), captions);
    EXPECT_TRUE(host::PageItems::IsLocked(t, byText[1])) << "the lock is restored after the move";
    EXPECT_EQ(t.GetItemLayer(byText[0]), targetLayer1) << "unknown layer: stays where the paste put it";
    // The distance from the margin corner is kept: 200 - 36 + 50 = 214 and 500 - 36 + 50 = 514.
    EXPECT_EQ(t.GetBounds(byText[0]).getTopLeft(), (juce::Point<double>{214, 514}));
}

TEST_F(VrellFixture, DeletingAPageTakesItsItems)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    EXPECT_TRUE(VrellPage(doc.GetDatabase(), u.page2).Delete());
    // The document had three pages, two on the first spread and one on the second. body2 goes with
    // its page, while body1 stays although both were in one thread.
    EXPECT_EQ(doc.GetPageCount(), 2);
    EXPECT_FALSE(Doc(doc).Contains(u.body2));
    EXPECT_TRUE(Doc(doc).Contains(u.body1));
    EXPECT_FALSE(VrellPage().Delete());
}

TEST_F(VrellFixture, PageExportedWithAPresetIsARealPdf)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    host::PdfPreset preset;
    preset.name = L"Tarvo Print";
    preset.description = L"Server preset \u00e9 (version 7)";
    preset.imageResolution = 150;
    App().GetPdfPresets().Install(preset);
    host::Pages::SetPageSizePreference(d, 400, 600);

    double width = 0, height = 0;
    // The preset is asked for in other letter case than it was installed under, and must still be
    // found.
    ASSERT_TRUE(VrellPage(doc.GetDatabase(), u.page1)
                    .ExportPDF(Path("page1.pdf"), L"TARVO print", &width, &height, L"1"));
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 600);

    const PdfFacts facts = ReadWithMuPdf(File("page1.pdf").getFullPathName().toStdString());
    EXPECT_EQ(facts.pages, 1);
    EXPECT_FLOAT_EQ(facts.width, 400);
    EXPECT_FLOAT_EQ(facts.height, 600);
    EXPECT_NE(facts.text.find("Headline"), std::string::npos) << facts.text;

    // A second reader checks the page count and size. Its error output is merged in, so a missing
    // tool or an unreadable file shows up in the failure text.
    const std::string info =
        RunCommand("pdfinfo '" + File("page1.pdf").getFullPathName().toStdString() + "' 2>&1");
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+1\n)"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page size:\s+400 x 600 pts)"))) << info;

    // The preset file keeps its name and description.
    const auto found = App().GetPdfPresets().Find(L"Tarvo Print");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->description, L"Server preset \u00e9 (version 7)");
    // The preset's file is named after the preset.
    EXPECT_TRUE(juce::File(found->file.string()).getFileName() == "Tarvo Print.joboptions");
}

// The page's export text and, when the login asks for them, the two further export settings
// reach the written file's document information.
TEST_F(VrellFixture, PageExportCarriesItsTextAndTheLoginsExportSettings)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::PdfPreset preset;
    preset.name = L"Tarvo Print";
    App().GetPdfPresets().Install(preset);
    // Both settings run in one test, so the clear case proves that the extra entries are absent
    // and not merely unchecked.
    for (const bool flag : {false, true})
    {
        SCOPED_TRACE(flag ? "PDF-export flag set" : "PDF-export flag clear");
        tarvo::session::SessionSettings settings = tarvo::session::SessionSettings::Default();
        settings.pdfExport = flag;
        tarvo::session::TarvoSession substitute(settings);
        // The session is registered before the login data attaches, so that the export runs with
        // this round's settings.
        substitute.Register(session_.GetWorkspace());
        TarvoLoginData::Instance().Attach();
        const std::string name = flag ? "flagged.pdf" : "plain.pdf";
        // The two size outputs are optional and may be null.
        const bool exported = VrellPage(doc.GetDatabase(), u.page1)
                                  .ExportPDF(Path(name), L"Tarvo Print", nullptr, nullptr, L"P\u00e1g 7");
        // Detaching comes before the assertion. A failed ASSERT_TRUE returns at once and would
        // otherwise leave the shared login data attached after the local session is gone.
        TarvoLoginData::Instance().Detach();
        ASSERT_TRUE(exported);
        // Without -custom, pdfinfo would leave out entries that are not standard ones, such as the
        // two export settings.
        const std::string info =
            RunCommand("pdfinfo -custom '" + File(name).getFullPathName().toStdString() + "' 2>&1");
        EXPECT_TRUE(std::regex_search(info, std::regex("Subject:\\s+P\xc3\xa1g 7\n"))) << info;
        // The search result is compared with the flag itself: the entry must be there when the
        // flag is set and missing when it is clear.
        EXPECT_EQ(std::regex_search(info, std::regex("ExportSetting1:\\s+1\n")), flag) << info;
        EXPECT_EQ(std::regex_search(info, std::regex("ExportSetting2:\\s+2\n")), flag) << info;
        EXPECT_EQ(ReadWithMuPdf(File(name).getFullPathName().toStdString()).pages, 1);
    }
}

TEST_F(VrellFixture, MissingPresetFailsAndIsLogged)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    Logger::Instance().SetFolder(folder_.Path());
    Logger::Instance().SetMinLevel(Logger::Trace);
    double width = -1;
    EXPECT_FALSE(
        VrellPage(doc.GetDatabase(), u.page1).ExportPDF(Path("none.pdf"), L"Nowhere", &width, nullptr, L""));
    // The failure must not leave an empty or partial file behind.
    EXPECT_FALSE(File("none.pdf").exists());
    const std::string log = ReadWholeFile(Logger::Instance().CurrentFile());
    // The search is for the exact wording, so changing the logged text breaks this test.
    EXPECT_NE(log.find("Preset Nowhere NO encontrado"), std::string::npos) << log;
}

// Plain TEST without the fixture: reading a preset's text needs no host session.
TEST(PdfPreset, JobOptionsTextsAreRead)
{
    const std::string text = "<<\n  /CompressPages false\n  /ColorImageResolution 72\n  /Description <<\n"
                             "    /DEU (Deutsch)\n    /ENU <FEFF00480069>\n  >>\n>> setdistillerparams\n";
    const auto preset = host::PdfPreset::FromJobOptions(L"p", text);
    // The English entry wins although the German one comes first. Its hexadecimal form is UTF-16
    // with a byte order mark: after FEFF, 0048 is H and 0069 is i.
    EXPECT_EQ(preset.description, L"Hi");
    EXPECT_FALSE(preset.compressPages);
    EXPECT_EQ(preset.imageResolution, 72);
    // Without an English entry another language is taken. Escaped brackets inside the literal
    // become plain ones and do not end it.
    const auto literal =
        host::PdfPreset::FromJobOptions(L"q", "<< /Description << /FRA (a \\(b\\)) >> >> setdistillerparams");
    EXPECT_EQ(literal.description, L"a (b)");
    // Text that is no preset throws; it does not yield a preset with default values.
    EXPECT_THROW(host::PdfPreset::FromJobOptions(L"r", "not a preset"), host::HostError);
}
