// The asset palette with the plug-in loaded against the stand-in server's demo fixture: its
// layout, its binary queries and one query's rows and total, the view mode kept as the user's
// preference with the list's columns, and the rights and the local mode that switch it off.
#include "plugin/PluginLoginData.h"
#include "plugin/views/TarvoDAMPanel.h"
#include "tests/plugin/PluginFixture.h"
#include "tests/support/StandInServer.h"
#include "tests/ui/items/ItemRecords.h"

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

    void LogIn(SessionMode mode, std::map<int32_t, tarvo::session::PrivilegeGrant> privileges, bool all = false)
    {
        tarvo::session::SessionSettings settings = Settings(mode);
        settings.allPrivileges = all;
        settings.privileges = std::move(privileges);
        MakeSession(settings);
        LoadPluginLoggedIn();
    }

    static std::map<int32_t, tarvo::session::PrivilegeGrant> Rights(std::initializer_list<int32_t> codes)
    {
        std::map<int32_t, tarvo::session::PrivilegeGrant> rights;
        for (int32_t code : codes)
            rights[code].anyContext = true;
        return rights;
    }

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
        std::function<void(const WireItem&)> look = [&](const WireItem& item) {
            const std::wstring text =
                item.kind == WireItem::Kind::String ? item.text : juce::String(item.narrow).toWideCharPointer();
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
    EXPECT_EQ(browser.GetPaginator().getBounds(), juce::Rectangle<int>(110, 375, 40, 20));
    EXPECT_EQ(browser.GetViewModeCombo().getBounds(), juce::Rectangle<int>(33, 4, 113, 24));
    EXPECT_EQ(browser.GetQuerySelector().getBounds(), juce::Rectangle<int>(4, 4, 25, 24));
    EXPECT_EQ(browser.GetImportButton().getBounds(), juce::Rectangle<int>(10, 375, 80, 20));
    EXPECT_EQ(browser.GetItemsList().getBounds(), juce::Rectangle<int>(0, 40, 150, 320));

    TarvoDAMPanel panel;
    EXPECT_EQ(panel.ConstrainSize({100, 100}), juce::Point<int>(165, 325));
    EXPECT_EQ(panel.ConstrainSize({300, 500}), juce::Point<int>(300, 500));
    juce::Path outline;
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
    EXPECT_EQ(std::find(names.begin(), names.end(), "Mis entidades"), names.end());

    browser.QuerySelected(18);
    EXPECT_GE(browser.GetItemsList().GetItemCount(), 3);
    EXPECT_EQ(browser.GetItemsList().GetItemCount(), static_cast<int>(StandInServer().Store().Ids(16).size()));
    EXPECT_EQ(browser.GetPaginator().GetFirstIndex(), 0);
}

TEST_F(dam_palette, WithoutTheAssetsRightOrInLocalModeThePaletteStaysOffAndAsksNothing)
{
    LogIn(SessionMode::Server, Rights({1050}));
    TarvoDAMPanel panel;
    panel.PostInit();
    EXPECT_FALSE(panel.isEnabled());
    UnloadPlugin();
    TarvoPrivileges::Instance().Release();
    PluginLoginData::Detach();

    LogIn(SessionMode::Local, Rights({1114}));
    StandInServer().ClearRequests();
    TarvoDAMPanel local;
    local.PostInit();
    local.GetBrowser()->PostInit();
    EXPECT_FALSE(local.isEnabled());
    EXPECT_FALSE(local.GetBrowser()->GetImportButton().isEnabled());
    EXPECT_EQ(local.GetBrowser()->GetQuerySelector().GetComboBox().getNumItems(), 0);
    EXPECT_EQ(CountRequests(SCGetQueriesBinaryData::kCode), 0u);
}

TEST_F(dam_palette, ThumbnailsAreKeptAsTheUsersPreferenceAndListGetsItsColumnsBack)
{
    LogIn(SessionMode::Server, {}, true);
    std::wstring saved;
    {
        NorlaDAMMainComp browser;
        browser.PostInit();
        browser.QuerySelected(18);
        juce::TableHeaderComponent& header = browser.GetItemsList().GetTable()->getHeader();
        const int firstColumn = header.getColumnIdOfIndex(0, true);
        header.setColumnWidth(firstColumn, 177);
        browser.GetViewModeCombo().setSelectedId(NorlaDAMMainComp::kThumbnailsMode, juce::sendNotificationSync);
        EXPECT_EQ(browser.GetItemsList().GetDisplayMode(), 1);
        browser.GetViewModeCombo().setSelectedId(NorlaDAMMainComp::kListMode, juce::sendNotificationSync);
        ASSERT_EQ(browser.GetItemsList().GetDisplayMode(), 0);
        EXPECT_EQ(browser.GetItemsList().GetTable()->getHeader().getColumnWidth(firstColumn), 177);
        browser.GetViewModeCombo().setSelectedId(NorlaDAMMainComp::kThumbnailsMode, juce::sendNotificationSync);
    }
    saved = SavedState();
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find(L"DisplayModeViews=\"2\""), std::wstring::npos) << saved;
    EXPECT_NE(saved.find(L"ItemsListStatus=\""), std::wstring::npos) << saved;
    EXPECT_NE(saved.find(L"<ITEMLISTLAYOUT"), std::wstring::npos) << saved;

    // The next browser starts with thumbnails; a bad state, "0" or no mode keep List.
    NorlaDAMMainComp next;
    next.PostInit();
    EXPECT_EQ(next.GetViewModeCombo().getSelectedId(), NorlaDAMMainComp::kThumbnailsMode);
    EXPECT_EQ(next.GetItemsList().GetDisplayMode(), 1);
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
    for (auto [kind, id] : std::vector<std::pair<int32_t, int32_t>>{{16, 5001}, {16, 5003}, {8, 7}, {16, 5002}})
        selected.push_back(TarvoItem::Create(RecordBuilder(kind, id, 16).Record(), false));
    EXPECT_EQ(TarvoDAMPanel::DraggedBinaryId(selected), 5002);
    EXPECT_EQ(TarvoDAMPanel::DraggedBinaryId({selected[2]}), 0);
    EXPECT_EQ(TarvoDAMPanel::DraggedBinaryId({}), 0);
    TarvoItem::ReleaseItems(selected);
}
