// The asset palette with the plug-in loaded against the stand-in server's demo fixture: its
// layout, its binary queries and one query's rows and total, the view mode kept as the user's
// preference with the list's columns, and the rights and the local mode that switch it off.
#include "host/kernel/SessionHooks.h"
#include "host/model/Document.h"
#include "host/text/TextStories.h"
#include "plugin/PluginLoginData.h"
#include "plugin/views/INorlaDAMScrapData.h"
#include "plugin/views/TarvoDAMPanel.h"
#include "tests/plugin/PluginFixture.h"
#include "tests/support/StandInServer.h"
#include "tests/ui/items/ItemRecords.h"

#include "common/ui/TarvoPaginatorComponent.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "soap/Commands/SCGetQueriesBinaryData.h"
#include "soap/Commands/SCGetUserPref.h"
#include "soap/Commands/SCSetUserPref.h"
#include "soap/session/TarvoPrivileges.h"
#include "tools/content-server/WireRecord.h"
#include "ui/items/TarvoItem.h"
#include "ui/views/ThumbnailDownloader.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class dam_palette : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        ServeDemoFixture();
    }
    // A query's run starts the thumbnail worker, which the plug-in's shutdown would end.
    void TearDown() override
    {
        ThumbnailDownloader::Stop();
        PluginFixture::TearDown();
    }

    // The grants go into the settings before the session is made, and the plug-in is loaded last,
    // so it starts up with the rights and mode already in place. With all set, the tests pass an
    // empty map. A second login in the same test must first unload the plug-in, release the
    // privileges and detach the login data.
    void LogIn(SessionMode mode, std::map<int32_t, tarvo::session::PrivilegeGrant> privileges,
               bool all = false)
    {
        tarvo::session::SessionSettings settings = Settings(mode);
        settings.allPrivileges = all;
        settings.privileges = std::move(privileges);
        MakeSession(settings);
        LoadPluginLoggedIn();
    }

    // Each code is granted with anyContext set, so the grant is not tied to a particular context.
    // Codes left out have no entry in the map.
    static std::map<int32_t, tarvo::session::PrivilegeGrant> Rights(std::initializer_list<int32_t> codes)
    {
        std::map<int32_t, tarvo::session::PrivilegeGrant> rights;
        for (int32_t code : codes)
            rights[code].anyContext = true;
        return rights;
    }

    // Counts over the whole recorded log, so a test that wants the requests of one step calls
    // ClearRequests just before it.
    static size_t CountRequests(int32_t code)
    {
        size_t count = 0;
        for (const RecordedRequest& request : StandInServer().Requests())
            count += request.commandType == code ? 1 : 0;
        return count;
    }

    static std::vector<juce::String> QueryNames(NorlaDAMMainComp& browser)
    {
        std::vector<juce::String> names;
        juce::ComboBox& box = browser.GetQuerySelector().GetComboBox();
        for (int i = 0; i < box.getNumItems(); ++i)
            names.push_back(box.getItemText(i));
        return names;
    }

    // What the server was last sent as the user's preference for the browser.
    static std::wstring SavedState()
    {
        std::wstring saved;
        // A std::function rather than auto, because the lambda has to call itself to go down into
        // nested items.
        std::function<void(const WireItem&)> look = [&](const WireItem& item)
        {
            // The state may arrive as wide or narrow text, so both are brought to a wide string
            // before comparing. The narrow branch's temporary is copied into text before it goes
            // away.
            const std::wstring text = item.kind == WireItem::Kind::String
                                          ? item.text
                                          : juce::String(item.narrow).toWideCharPointer();
            // The match is by the state's opening tag, not by its position in the request. A later
            // match overwrites an earlier one, so the result is the last state sent, or an empty
            // string if none was.
            if (text.starts_with(L"<DAMMainComponent"))
                saved = text;
            for (const WireItem& inner : item.items)
                look(inner);
        };
        for (const RecordedRequest& request : StandInServer().Requests())
            if (request.commandType == SCSetUserPref::kCode)
                look(request.params);
        return saved;
    }
};
} // namespace

TEST_F(dam_palette, AtOneHundredFiftyPixelsTheRowsSitWhereTheyShouldAndThePaletteHasAFloor)
{
    LogIn(SessionMode::Server, {}, true);
    NorlaDAMMainComp browser;
    browser.setSize(150, 400);
    // Worked out at 150 by 400: the paginator ends at the right edge (110 + 40 = 150) and stops 5
    // pixels above the bottom (375 + 20 = 395). The import button ends at 90, which leaves 20
    // pixels between the two.
    EXPECT_EQ(browser.GetPaginator().getBounds(), juce::Rectangle<int>(110, 375, 40, 20));
    // The query selector ends at 29 and this combo starts at 33, a gap of 4; it ends at 146, which
    // leaves the same 4 at the right edge.
    EXPECT_EQ(browser.GetViewModeCombo().getBounds(), juce::Rectangle<int>(33, 4, 113, 24));
    EXPECT_EQ(browser.GetQuerySelector().getBounds(), juce::Rectangle<int>(4, 4, 25, 24));
    EXPECT_EQ(browser.GetImportButton().getBounds(), juce::Rectangle<int>(10, 375, 80, 20));
    // The list takes the full width from 40 to 360, so it stays clear of the top row, which ends
    // at 28, and of the bottom row, which starts at 375.
    EXPECT_EQ(browser.GetItemsList().getBounds(), juce::Rectangle<int>(0, 40, 150, 320));

    TarvoDAMPanel panel;
    // Both sides are below the floor and are raised to it, 100 to 165 and 100 to 325. A size above
    // the floor in both directions comes back unchanged.
    EXPECT_EQ(panel.ConstrainSize({100, 100}), juce::Point<int>(165, 325));
    EXPECT_EQ(panel.ConstrainSize({300, 500}), juce::Point<int>(300, 500));
    juce::Path outline;
    // The panel answers true yet leaves the path empty, so the result alone does not tell a caller
    // that there is an outline to draw.
    EXPECT_TRUE(panel.MakeDragOutline(outline));
    EXPECT_TRUE(outline.isEmpty());
}

TEST_F(dam_palette, TheQueriesAreListedAndOneFillsTheRowsAndTheTotal)
{
    LogIn(SessionMode::Server, {}, true);
    TarvoDAMPanel panel;
    panel.PostInit();
    NorlaDAMMainComp& browser = *panel.GetBrowser();
    browser.PostInit();
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_TRUE(browser.GetImportButton().isEnabled());
    const auto names = QueryNames(browser);
    EXPECT_NE(std::find(names.begin(), names.end(), "Todos los binarios"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "binarios por nombre"), names.end());
    // A query the palette must leave out of its list, which shows that the selector is filled with
    // binary queries and not with whatever the server holds.
    EXPECT_EQ(std::find(names.begin(), names.end(), "Mis entidades"), names.end());

    browser.QuerySelected(18);
    EXPECT_GE(browser.GetItemsList().GetItemCount(), 3);
    EXPECT_EQ(browser.GetItemsList().GetItemCount(),
              static_cast<int>(StandInServer().Store().Ids(16).size()));
    EXPECT_EQ(browser.GetPaginator().GetFirstIndex(), 0);

    // The total the query answers is the paginator's: two rows a page show "1/<pages>".
    const int total = browser.GetItemsList().GetItemCount();
    // The query is run again after the page size changes, and the indicator is read after that
    // run. The expected page count rounds up: 3 rows at two a page give (3 + 1) / 2 = 2, shown as
    // "1/2".
    TarvoPaginatorComponent::SetPageSizeSource([] { return 2; });
    browser.QuerySelected(18);
    EXPECT_EQ(browser.GetPaginator().GetPageIndicator().getText(), "1/" + juce::String((total + 1) / 2));
}

TEST_F(dam_palette, WithoutTheAssetsRightOrInLocalModeThePaletteStaysOffAndAsksNothing)
{
    // 1050 is the import right and 1114 the one that opens the palette, so this user may import
    // but has no palette to do it from.
    LogIn(SessionMode::Server, Rights({1050}));
    TarvoDAMPanel panel;
    panel.PostInit();
    EXPECT_FALSE(panel.isEnabled());
    // The import right is held, but the palette switched off takes its button with it.
    NorlaDAMMainComp alone;
    // A browser without a parent panel shows the button's own state. Inside the panel the same
    // button reads as disabled, because a JUCE component counts as enabled only while its parents
    // are.
    EXPECT_TRUE(alone.GetImportButton().isEnabled());
    EXPECT_FALSE(panel.GetBrowser()->GetImportButton().isEnabled());
    // The first login has to be undone before the second, or the rights checked below could still
    // be those of the first user.
    UnloadPlugin();
    TarvoPrivileges::Instance().Release();
    PluginLoginData::Detach();

    // Here the right to the palette is held, so the local mode alone is what switches it off.
    LogIn(SessionMode::Local, Rights({1114}));
    // Cleared after the login, so the count at the end covers just the building and initialising
    // of this panel and its browser.
    StandInServer().ClearRequests();
    TarvoDAMPanel local;
    local.PostInit();
    local.GetBrowser()->PostInit();
    EXPECT_FALSE(local.isEnabled());
    EXPECT_FALSE(local.GetBrowser()->GetImportButton().isEnabled());
    EXPECT_EQ(local.GetBrowser()->GetQuerySelector().GetComboBox().getNumItems(), 0);
    EXPECT_EQ(CountRequests(SCGetQueriesBinaryData::kCode), 0u);
}

TEST_F(dam_palette, ImportFollowsTheImportRightAlone)
{
    // Both logins hold 1114, so the panel is enabled in each, and the presence of 1050 is the one
    // difference that can change the button.
    LogIn(SessionMode::Server, Rights({1114, 1050}));
    TarvoDAMPanel importing;
    importing.PostInit();
    EXPECT_TRUE(importing.isEnabled());
    EXPECT_TRUE(importing.GetBrowser()->GetImportButton().isEnabled());
    UnloadPlugin();
    TarvoPrivileges::Instance().Release();
    PluginLoginData::Detach();

    LogIn(SessionMode::Server, Rights({1114}));
    TarvoDAMPanel browsing;
    browsing.PostInit();
    EXPECT_TRUE(browsing.isEnabled());
    EXPECT_FALSE(browsing.GetBrowser()->GetImportButton().isEnabled());
}

TEST_F(dam_palette, ThumbnailsAreKeptAsTheUsersPreferenceAndListGetsItsColumnsBack)
{
    LogIn(SessionMode::Server, {}, true);
    std::wstring saved;
    {
        // The browser lives in its own block so that it is gone before the saved state is read and
        // before the next browser starts.
        NorlaDAMMainComp browser;
        browser.PostInit();
        browser.QuerySelected(18);
        juce::TableHeaderComponent& header = browser.GetItemsList().GetTable()->getHeader();
        const int firstColumn = header.getColumnIdOfIndex(0, true);
        // An unusual width, set before the first switch, so that finding 177 again after the round
        // trip shows the columns were restored and not rebuilt with defaults.
        header.setColumnWidth(firstColumn, 177);
        // The synchronous notification makes the combo's change handler run before the call
        // returns, so the display mode can be checked on the next line.
        browser.GetViewModeCombo().setSelectedId(NorlaDAMMainComp::kThumbnailsMode,
                                                 juce::sendNotificationSync);
        EXPECT_EQ(browser.GetItemsList().GetDisplayMode(), 1);
        browser.GetViewModeCombo().setSelectedId(NorlaDAMMainComp::kListMode, juce::sendNotificationSync);
        ASSERT_EQ(browser.GetItemsList().GetDisplayMode(), 0);
        // The header is fetched again instead of using the reference taken above, so the check
        // does not depend on the table having survived the two switches.
        EXPECT_EQ(browser.GetItemsList().GetTable()->getHeader().getColumnWidth(firstColumn), 177);
        // The browser is left in thumbnails, so the stored state must name that mode and still
        // carry the list's layout.
        browser.GetViewModeCombo().setSelectedId(NorlaDAMMainComp::kThumbnailsMode,
                                                 juce::sendNotificationSync);
    }
    saved = SavedState();
    ASSERT_FALSE(saved.empty());
    // The stored value is the combo's mode, 2 for thumbnails, not the list's own display mode,
    // which is 1 for the same view.
    EXPECT_NE(saved.find(L"DisplayModeViews=\"2\""), std::wstring::npos) << saved;
    EXPECT_NE(saved.find(L"ItemsListStatus=\""), std::wstring::npos) << saved;
    EXPECT_NE(saved.find(L"<ITEMLISTLAYOUT"), std::wstring::npos) << saved;

    // The next browser starts with thumbnails; a bad state, "0" or no mode keep List.
    NorlaDAMMainComp next;
    next.PostInit();
    EXPECT_EQ(next.GetViewModeCombo().getSelectedId(), NorlaDAMMainComp::kThumbnailsMode);
    EXPECT_EQ(next.GetItemsList().GetDisplayMode(), 1);
    // In turn: a mode that is not offered, no mode at all, XML cut off in the middle of an
    // attribute, and a valid mode under a foreign root tag.
    for (const wchar_t* state : {L"<DAMMainComponent DisplayModeViews=\"0\"/>", L"<DAMMainComponent/>",
                                 L"<DAMMainComponent DisplayModeViews=", L"<Other DisplayModeViews=\"2\"/>"})
    {
        NorlaDAMMainComp fresh;
        fresh.SetStatus(state);
        EXPECT_EQ(fresh.GetViewModeCombo().getSelectedId(), NorlaDAMMainComp::kListMode) << state;
        EXPECT_EQ(fresh.GetItemsList().GetDisplayMode(), 0) << state;
    }
}

TEST_F(dam_palette, ADragCarriesTheLastSelectedBinary)
{
    LogIn(SessionMode::Server, {}, true);
    std::vector<TarvoItem*> selected;
    // The order matters: 5002 comes last but is not the highest id, so picking the largest would
    // give 5003 and fail. The item of kind 8 is not a binary and gives 0 when it is dragged alone,
    // as does an empty selection.
    for (auto [kind, id] :
         std::vector<std::pair<int32_t, int32_t>>{{16, 5001}, {16, 5003}, {8, 7}, {16, 5002}})
        selected.push_back(TarvoItem::Create(RecordBuilder(kind, id, 16).Record(), false));
    EXPECT_EQ(TarvoDAMPanel::DraggedBinaryId(selected), 5002);
    EXPECT_EQ(TarvoDAMPanel::DraggedBinaryId({selected[2]}), 0);
    EXPECT_EQ(TarvoDAMPanel::DraggedBinaryId({}), 0);
    // The test created these items itself, so it releases them once the last check has used them.
    TarvoItem::ReleaseItems(selected);
}

TEST_F(dam_palette, TheDragPromisesTheLastSelectedBinaryAndTheLayoutOffersItOnlyToGraphicFrames)
{
    LogIn(SessionMode::Server, {}, true);
    host::DragDropRegistry& dragDrop = host::SessionHooks::Of(*session_).dragDrop;
    TarvoDAMPanel panel;
    panel.PostInit();
    NorlaDAMMainComp& browser = *panel.GetBrowser();
    browser.PostInit();
    browser.QuerySelected(18);
    ASSERT_GE(browser.GetItemsList().GetItemCount(), 3);

    // Left empty on purpose and used again below as the drag that does not carry the palette's
    // flavour.
    host::DragDropController nothing(dragDrop);
    EXPECT_FALSE(panel.AddDragContent(&nothing)) << "nothing selected";
    EXPECT_FALSE(nothing.HasItems());

    juce::TableListBox& table = *browser.GetItemsList().GetTable();
    table.selectRow(0);
    // The last argument keeps the rows already selected; with its default each call would replace
    // the selection and just one item would be left.
    table.selectRow(1, false, false);
    table.selectRow(2, false, false);
    std::vector<TarvoItem*> selected;
    browser.GetSelectedItems(selected);
    ASSERT_EQ(selected.size(), 3u);
    host::DragDropController drag(dragDrop);
    ASSERT_TRUE(panel.AddDragContent(&drag));
    EXPECT_TRUE(drag.PromisesFlavor(kDAMFlavor));
    // The drag first only promises the flavour. Internalizing it delivers the data, and the
    // binary's id can then be read from the target handler.
    ASSERT_TRUE(drag.InternalizeDrag(0, kDAMFlavor));
    auto* scrap = drag.GetTargetHandler()->Query<INorlaDAMScrapData>(kINorlaDAMScrapDataIID);
    ASSERT_NE(scrap, nullptr);
    EXPECT_EQ(scrap->GetBinaryId(), selected.back()->GetId());

    // The layout's helper: a graphic frame (empty or filled) is offered the drop, a text frame
    // and a drag of another flavour are not; only the drop command does anything, and a document
    // never saved asks the server nothing.
    ASSERT_EQ(dragDrop.GetTargetHelpers().size(), 1u);
    host::CDragDropTargetFlavorHelper& helper = *dragDrop.GetTargetHelpers().front();
    host::Document& doc = session_->GetApplication().NewDocument(L"Drop", 1);
    const host::UIDRef graphic{&doc, doc.CreateFrame(doc.GetSpreads()[0], doc.GetLayers()[0],
                                                     {10, 10, 90, 90}, host::FrameContent::Graphic)};
    const host::UIDRef text{&doc, doc.CreateFrame(doc.GetSpreads()[0], doc.GetLayers()[0], {100, 10, 190, 90},
                                                  host::FrameContent::Text)};
    // The text frame gets a story, so it is refused as a real text frame and not for lack of
    // content.
    host::TextStories::CreateStory(doc, text.uid);
    const host::DragDataIterator data(drag);
    const host::DragDataIterator none(nothing);
    const auto offered = helper.CouldAcceptTypes(graphic, &data, nullptr, &drag);
    EXPECT_TRUE(offered.Accepts());
    EXPECT_EQ(offered.exchange, host::DragDrop::kCanInternalize);
    EXPECT_EQ(offered.dropEffect, 1);
    EXPECT_FALSE(helper.CouldAcceptTypes(text, &data, nullptr, &drag).Accepts());
    EXPECT_FALSE(helper.CouldAcceptTypes(graphic, &none, nullptr, &nothing).Accepts());
    // A missing data iterator must be refused too, even though the drag itself carries the
    // flavour.
    EXPECT_FALSE(helper.CouldAcceptTypes(graphic, nullptr, nullptr, &drag).Accepts());

    // The query and the drag set-up are dropped from the log, so the zero below speaks for the
    // three commands alone.
    StandInServer().ClearRequests();
    // Three ways to fail, one cause at a time: the wrong command with a good drag, the right
    // command with an empty drag, and both right on a document that has no folder yet to put the
    // file in.
    EXPECT_EQ(helper.ProcessDragDropCommand(graphic, &drag, host::DragDrop::kDragWithinCommand),
              host::kFailure);
    EXPECT_EQ(helper.ProcessDragDropCommand(graphic, &nothing, host::DragDrop::kDropCommand), host::kFailure);
    EXPECT_EQ(helper.ProcessDragDropCommand(graphic, &drag, host::DragDrop::kDropCommand), host::kFailure)
        << "an unsaved document cannot have the file";
    EXPECT_EQ(CountRequests(SCGetBinaryInterchange::kCode), 0u);
    session_->GetApplication().CloseAll();
}
