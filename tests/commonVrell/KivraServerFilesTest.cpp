// Files the server sends for a document: binaries and virtual-path files downloaded into the
// document's folder, and the adverts of a page laid out from the server's page layout.

#include "tests/commonVrell/KivraFixture.h"
#include "tests/support/StandInServer.h"

#include "commonVrell/document/KivraBinaryFile.h"
#include "host/model/Pages.h"
#include "soap/Commands/SCDownloadVirtualPath.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "soap/records/DocumentRecords.h"

#include "common/NorlaException.h"
#include "common/TextConversions.h"
#include "tests/support/TempFolder.h"

#include <cmath>
#include <set>

namespace fs = std::filesystem;

namespace
{
// Starts each test with a document that is already saved in a subfolder of its own. Downloads land
// beside the document's file, so the subfolder holds files.tdoc and nothing else, and a test can
// compare the whole folder by name.
class KivraServerFiles : public KivraFixture
{
protected:
    // The folder has to exist before the save, and the save has to come before a download: a
    // document without a path has nowhere to put a file, as the last part of the virtual-path test
    // shows.
    KivraServerFiles()
    {
        QuietStandInServer();
        fs::create_directories(folder_ / "doc");
        doc_ = NewServerDocument(L"files", 1, 70);
        EXPECT_TRUE(doc_.SaveAs(Path("doc/files.tdoc"), false));
    }
    ~KivraServerFiles() override
    {
        StandInServer().ClearScript(SCGetBinaryInterchange::kCode);
        StandInServer().ClearScript(SCDownloadVirtualPath::kCode);
    }

    // Both download commands expect their data as an array, so the single file is wrapped in one.
    // The item is taken by value and moved in, which leaves a caller's own copy usable.
    void ScriptFile(int32_t code, WireItem file)
    {
        ScriptedReply reply;
        reply.data = WireItem::Array({std::move(file)});
        StandInServer().ScriptReply(code, reply);
    }
    // Draws the same 40 by 20 blue picture on every call, so two calls give files of equal bytes
    // whatever name they announce. The free-name test depends on that. The name on disk,
    // server.png, is separate from the announced name, which is the one the download has to use.
    WireItem Png(const std::wstring& name)
    {
        return WireItem::AttachedFile(
            WritePng("server.png", 40, 20, juce::Colours::blue).getFullPathName().toStdString(), name,
            "Binary");
    }

    // Lists one level of the folder. The set makes the comparison independent of the order in
    // which the directory iterator returns entries, which the standard leaves open.
    std::set<std::string> FolderNames(const std::string& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_ / folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    KivraDocument doc_;
};
} // namespace

TEST_F(KivraServerFiles, BinaryFileArrivesInTheDocumentsFolderUnderASafeName)
{
    ScriptFile(SCGetBinaryInterchange::kCode, Png(L"foto.png"));
    EXPECT_EQ(doc_.GetBinaryFile(900), Path("doc/foto.png"));
    ASSERT_EQ(StandInServer().Requests().size(), 1u);
    EXPECT_EQ(Describe(StandInServer().Requests()[0].params), "array[int:900]");

    // The separator is replaced and the dots stay, so ../fuera.png becomes the plain name
    // .._fuera.png inside doc. Had the path been followed, the file would be in folder_, one level
    // up, which is what the last check looks for.
    ScriptFile(SCGetBinaryInterchange::kCode, Png(L"../fuera.png"));
    EXPECT_EQ(doc_.GetBinaryFile(901), Path("doc/.._fuera.png"));
    EXPECT_FALSE(fs::exists(folder_ / "fuera.png"));
}

TEST_F(KivraServerFiles, ABinaryThatDidNotArriveIsAFailureAndLeavesTheFolderAsItWas)
{
    // The answer names one file and the attachment carries another.
    WireItem named = Png(L"foto.png");
    named.file.options = "otra.png:0";
    ScriptFile(SCGetBinaryInterchange::kCode, named);
    // Failure is reported as an empty path, not as an exception.
    EXPECT_EQ(doc_.GetBinaryFile(902), L"");
    EXPECT_FALSE(fs::exists(folder_ / "doc" / "otra.png"));
    EXPECT_FALSE(fs::exists(folder_ / "doc" / "foto.png"));
    // Comparing the whole folder also catches a partial or temporary file left under a name that
    // the two checks above don't think of.
    EXPECT_EQ(FolderNames("doc"), (std::set<std::string>{"files.tdoc"}));
}

// The binary's file never replaces what the document's folder holds: the document itself, a file
// the user or a document put there; such a clash gets a free name beside it, and the binary's
// own earlier download (the same bytes) is taken again rather than fetched under a new name.
TEST_F(KivraServerFiles, ABinaryNamedAfterAFileThereGetsAFreeNameAndTheSameBytesAreTakenAgain)
{
    const fs::path doc = folder_ / "doc";
    const std::string document = ReadWholeFile(doc / "files.tdoc");
    WriteWholeFile(doc / "logo-edn.png", "the user's own logo");
    struct Case
    {
        const wchar_t* served;
        const char* expected;
        // True when the call wrote a new file, false when it took one that was already there.
        bool created;
    };
    // The order matters, since each row finds the files of the rows before it. Row two finds the
    // user's logo-edn.png with other bytes and writes logo-edn-1.png. Row three is served the same
    // name and bytes again, passes over the user's file, finds its own bytes in logo-edn-1.png and
    // returns that with created false. Without the comparison of bytes it would write
    // logo-edn-2.png.
    const Case cases[] = {
        {L"files.tdoc", "files-1.tdoc", true},
        {L"logo-edn.png", "logo-edn-1.png", true},
        {L"logo-edn.png", "logo-edn-1.png", false},
        {L"nueva.png", "nueva.png", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.served));
        ScriptFile(SCGetBinaryInterchange::kCode, Png(c.served));
        const KivraBinaryFile file = DownloadBinaryFile(doc_, 903);
        EXPECT_EQ(file.path, PathToWide(doc / c.expected));
        EXPECT_EQ(file.created, c.created);
    }
    EXPECT_EQ(ReadWholeFile(doc / "files.tdoc"), document) << "the open document is untouched";
    EXPECT_EQ(ReadWholeFile(doc / "logo-edn.png"), "the user's own logo");
    EXPECT_EQ(FolderNames("doc"), (std::set<std::string>{"files.tdoc", "files-1.tdoc", "logo-edn.png",
                                                         "logo-edn-1.png", "nueva.png"}));
}

TEST_F(KivraServerFiles, VirtualPathFileIsDownloadedAndPlacedIntoItsFrame)
{
    auto& d = *dynamic_cast<host::Document*>(doc_.GetDatabase());
    KivraPageItem frame(&d, d.CreateFrame(d.GetSpreads().front(), d.GetLayers().front(), {10, 10, 80, 40},
                                          host::FrameContent::Unassigned));
    // The id and the relative path are both required. Each is tried missing in turn, and the empty
    // request list below shows that the refusal comes before the server is asked.
    EXPECT_FALSE(frame.PlaceVirtualPathFile(true)) << "no virtual path";
    frame.SetVirtualPathId(8);
    EXPECT_FALSE(frame.PlaceVirtualPathFile(true)) << "no relative path";
    EXPECT_TRUE(StandInServer().Requests().empty());

    frame.SetRelativeVirtualPath(L"ads/a.png");
    ScriptFile(SCDownloadVirtualPath::kCode, Png(L"a.png"));
    ASSERT_TRUE(frame.PlaceVirtualPathFile(true));
    // The two values set on the frame go out in this order: the virtual path's id, then the path
    // relative to it.
    EXPECT_EQ(Describe(StandInServer().Requests().back().params), "array[int:8, string:\"ads/a.png\"]");
    EXPECT_TRUE(frame.IsGraphicFrame());
    EXPECT_TRUE(frame.HasLinkResource());

    // A document never saved has no folder to download into.
    KivraDocument unsaved = NewServerDocument(L"unsaved", 1, 71);
    std::wstring local;
    try
    {
        // Here the missing folder is an exception, unlike the empty path that GetBinaryFile
        // returns on failure, so a caller has to be ready for both.
        unsaved.DownloadVirtualPathFile(8, L"ads/a.png", local, false);
        ADD_FAILURE() << "no exception";
    }
    catch (const NorlaSoapException& e)
    {
        EXPECT_EQ(e.Code(), ERR_ERROR_INTERNO);
        EXPECT_STREQ(e.what(), "Invalid doc path");
    }
}

TEST_F(KivraServerFiles, AdvertsFollowTheLayoutOfThePage)
{
    auto& d = *dynamic_cast<host::Document*>(doc_.GetDatabase());
    const host::UID pageUID = d.GetAllPages().front();
    // With margins of 36 on every side, a page of 252 by 300 leaves an area of 180 by 228 for the
    // grid. The numbers expected below all follow from that, hence the hard stop if the width
    // differs.
    d.SetBounds(pageUID, {0, 0, 252, 300});
    const KivraPage page(&d, pageUID);
    double width = 0, height = 0;
    page.GetMarginAreaSize(width, height);
    ASSERT_EQ(width, 180.0);

    // Builds a grid of 4 columns and 2 rows. Each advert is given as id, column, row, width in
    // columns and height in rows, with columns and rows counted from 0.
    const auto layout = [](std::vector<std::array<int32_t, 5>> adverts)
    {
        SDApplyDocPage record;
        record.Set(SDApplyDocPage::ModuleColumns, 4);
        record.Set(SDApplyDocPage::ModuleRows, 2);
        record.Set(SDApplyDocPage::ColumnGutter, 5000);
        record.Set(SDApplyDocPage::RowGutter, 0);
        for (const auto& [id, column, row, w, h] : adverts)
        {
            SDDocPageAd advert;
            advert.Set(SDDocPageAd::AdvertId, id);
            advert.Set(SDDocPageAd::Column, column);
            advert.Set(SDDocPageAd::Row, row);
            advert.Set(SDDocPageAd::WidthColumns, w);
            advert.Set(SDDocPageAd::HeightRows, h);
            record.Append(SDApplyDocPage::Adverts, advert);
        }
        return record;
    };
    // Reads the adverts back from the page, keyed by advert id. Items of another kind are passed
    // over, and the frame's UID is kept so that a test can tell a moved frame from a new one.
    const auto adverts = [&]
    {
        std::map<int32_t, std::pair<host::UID, host::Bounds>> found;
        std::vector<KivraPageItem> items;
        page.GetPageItems(items, true, true, true, true);
        for (const KivraPageItem& item : items)
            if (item.GetItemKind() == 1)
                found[item.GetItemId()] = {item.GetUID(), d.GetBounds(item.GetUID())};
        return found;
    };

    page.PlaceAdverts(layout({{1, 1, 0, 2, 1}, {2, 0, 1, 1, 1}}));
    auto placed = adverts();
    ASSERT_EQ(placed.size(), 2u);
    const host::Bounds first = placed.at(1).second;
    // The gutter of 5000 comes out as 14.173 on the page, 5 mm in points. Three gutters take
    // 42.520 of the 180, leaving 34.370 for each of the 4 columns. Column 1 then starts at 34.370
    // + 14.173 = 48.543, and two columns with the gutter between them are 2 * 34.370 + 14.173 =
    // 82.913 wide.
    EXPECT_NEAR(first.getX() - 36.0, 48.543, 0.001);
    EXPECT_NEAR(first.getWidth(), 82.913, 0.001);
    EXPECT_NEAR(first.getHeight(), (300 - 72) / 2.0, 0.001);
    const host::UID frameOfFirst = placed.at(1).first;

    // Placing again works as an update by id: advert 2 is no longer in the layout and loses its
    // frame, while advert 1 keeps the same frame and moves to column 0, row 1, which starts at 36
    // + 228 / 2 = 150.
    page.PlaceAdverts(layout({{1, 0, 1, 1, 1}}));
    placed = adverts();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed.at(1).first, frameOfFirst);
    EXPECT_NEAR(placed.at(1).second.getX(), 36.0, 0.001);
    EXPECT_NEAR(placed.at(1).second.getY(), 36.0 + 114.0, 0.001);

    // A grid of no columns or no rows places nothing and keeps what is there.
    struct Grid
    {
        int columns;
        int rows;
    };
    for (const Grid& grid : {Grid{0, 2}, Grid{4, 0}, Grid{0, 0}, Grid{-1, 2}})
    {
        SCOPED_TRACE(testing::Message() << grid.columns << "x" << grid.rows);
        // Moves advert 1 and adds advert 3, so a grid that was acted on in spite of its size would
        // show up as a second advert. The check for finite bounds catches a division by zero
        // columns.
        SDApplyDocPage zero = layout({{1, 1, 1, 1, 1}, {3, 0, 0, 1, 1}});
        zero.Set(SDApplyDocPage::ModuleColumns, grid.columns);
        zero.Set(SDApplyDocPage::ModuleRows, grid.rows);
        page.PlaceAdverts(zero);
        placed = adverts();
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed.at(1).first, frameOfFirst);
        EXPECT_TRUE(std::isfinite(placed.at(1).second.getX()) &&
                    std::isfinite(placed.at(1).second.getWidth()));
    }

    // An empty layout on a usable grid is a real instruction and removes every advert, unlike the
    // unusable grids above, which change nothing.
    page.PlaceAdverts(layout({}));
    EXPECT_TRUE(adverts().empty());
    EXPECT_TRUE(StandInServer().Requests().empty()) << "adverts without a virtual path download nothing";
}
