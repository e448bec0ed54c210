// The content palette following the layout selection against the demo fixture's entities: the
// list follows the EI of the selected boxes and lets go for boxes of two EIs, the strip's jumps
// wrap through the stories and stop where there is none, the document's query runs again on a
// document switch only when it is chosen, a preview whose check-in fails asks for no export,
// and "Copy EI" and "Paste EI" make a new EI of the copied EI's boxes and content.

#include "tests/ui/content/ContentFixture.h"

#include "plugin/views/TarvoContentPalette.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/text/TextStories.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "tools/content-server/WireRecord.h"

namespace
{
constexpr int32_t kAllEntities = 15;

class content_palette_selection : public ContentFixture
{
protected:
    content_palette_selection() : doc_(NewServerDocument(L"seleccion", 1, 70))
    {
        ServeDemoFixture();
        palette_.setBounds(0, 0, 300, 700);
        // As start-up does once the plug-in's UI exists: the user has the palette's right.
        palette_.PostInit();
    }
    host::Document& D() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }
    host::UID BoxOf(int32_t ei)
    {
        const host::UID frame = D().CreateFrame(D().GetSpreads().front(), D().GetLayers().front(),
                                                {0, 0, 50, 50}, host::FrameContent::Graphic);
        KivraPageItem(&D(), frame).SetEIId(ei);
        return frame;
    }
    host::UID TextFrame(const std::u16string& text, double y)
    {
        return host::TextStories::CreateTextFrame(D(), D().GetSpreads().front(), D().GetLayers().front(),
                                                  {0, y, 200, 40}, WithInsPoints(text));
    }
    host::UIDRef StoryOf(host::UID frame) { return {&D(), host::TextStories::GetStory(D(), frame)}; }
    int32_t SelectedId()
    {
        TarvoItem* item = palette_.GetMainComp().GetItemsView().GetSelectedItem();
        return item != nullptr ? item->GetId() : 0;
    }
    size_t QueryRuns() { return RequestsOf(SCExecuteQuery::kCode).size(); }
    // A click on one of the palette's buttons, as the button reports it.
    void Click(const juce::String& id)
    {
        auto* button = dynamic_cast<juce::Button*>(palette_.findChildWithID(id));
        ASSERT_NE(button, nullptr) << id;
        palette_.buttonClicked(button);
    }

    KivraDocument doc_;
    TarvoContentPalette palette_;
};
} // namespace

TEST_F(content_palette_selection, BoxesOfTwoEIsClearTheListAndStillEnableTheBoxButtons)
{
    palette_.GetMainComp().QuerySelected(kAllEntities);
    // 3007's content may be edited: the box buttons follow the selection.
    const host::UID first = BoxOf(3007), second = BoxOf(3002);
    App().SetSelection({first});
    palette_.OnSelectionChanged();
    ASSERT_EQ(SelectedId(), 3007) << "the list follows the box's EI";
    EXPECT_EQ(palette_.GetMainComp().GetContentView().GetEntity()->GetId(), 3007);

    App().SetSelection({first, second});
    palette_.OnSelectionChanged();
    EXPECT_EQ(SelectedId(), 0);
    EXPECT_TRUE(palette_.GetMainComp().GetAddButton().isEnabled());
    EXPECT_TRUE(palette_.GetMainComp().GetRemoveButton().isEnabled());
    EXPECT_FALSE(palette_.GetStrip().GetNextButton().isEnabled()) << "no caret";

    App().ClearSelection();
    palette_.OnSelectionChanged();
    EXPECT_FALSE(palette_.GetMainComp().GetAddButton().isEnabled());
    EXPECT_FALSE(palette_.GetMainComp().GetRemoveButton().isEnabled());
}

TEST_F(content_palette_selection, JumpsWrapThroughTheStoriesAndStopWhereThereIsNone)
{
    const host::UID one = TextFrame(u"ab|cd", 0), two = TextFrame(u"efgh", 60),
                    three = TextFrame(u"i|jk", 120);
    MarkInsPoints(StoryOf(one), {3001});
    MarkInsPoints(StoryOf(three), {3002});
    const auto caret = [this]
    { return std::make_pair(App().GetTextSelection().frame, App().GetTextSelection().start); };

    App().SetTextSelection(two, 2, 2);
    palette_.OnSelectionChanged();
    EXPECT_TRUE(palette_.GetStrip().GetNextButton().isEnabled());
    palette_.GoToInsertionPoint(true);
    EXPECT_EQ(caret(), std::make_pair(three, 2));
    palette_.GoToInsertionPoint(true);
    EXPECT_EQ(caret(), std::make_pair(one, 3)) << "past the last story the search wraps to the first";
    palette_.GoToInsertionPoint(false);
    EXPECT_EQ(caret(), std::make_pair(one, 3)) << "backward from the caret finds the point before it";
    App().SetTextSelection(one, 0, 0);
    palette_.GoToInsertionPoint(false);
    EXPECT_EQ(caret(), std::make_pair(three, 2)) << "before the first story the search wraps to the last";

    // A caret at the start of a story shows no EI.
    palette_.OnSelectionChanged();
    EXPECT_EQ(palette_.GetStrip().GetLabel().getText(), "EI none");
}

TEST_F(content_palette_selection, WithoutInsertionPointsTheJumpStopsAndLeavesTheCaret)
{
    const host::UID one = TextFrame(u"abcd", 0);
    TextFrame(u"efgh", 60);
    App().SetTextSelection(one, 1, 1);
    palette_.GoToInsertionPoint(true);
    EXPECT_EQ(App().GetTextSelection().frame, one);
    EXPECT_EQ(App().GetTextSelection().start, 1);
    palette_.GoToInsertionPoint(false);
    EXPECT_EQ(App().GetTextSelection().start, 1);
}

TEST_F(content_palette_selection, TheDocumentQueryRunsAgainOnADocumentSwitchOnlyWhenChosen)
{
    palette_.OnSelectionChanged();
    palette_.GetMainComp().QuerySelected(kAllEntities);
    const size_t afterAll = QueryRuns();
    KivraDocument other = NewServerDocument(L"otro", 1, 71);
    palette_.OnSelectionChanged();
    EXPECT_EQ(QueryRuns(), afterAll) << "another query stays as it is";

    palette_.GetMainComp().GetQuerySelector().SetSelectedQueryId(TarvoContentMainComp::kDocumentQuery);
    palette_.OnSelectionChanged();
    EXPECT_EQ(QueryRuns(), afterAll) << "the same document";
    App().CloseDocument(*dynamic_cast<host::Document*>(other.GetDatabase()));
    palette_.OnSelectionChanged();
    ASSERT_EQ(QueryRuns(), afterAll + 1) << "the front document changed";
    EXPECT_EQ(wire::Get(RequestsOf(SCExecuteQuery::kCode).back().params, SCExecuteQuery::QueryId), 13);
}

// The server document in front is not one the server handed out: its check-in fails before it
// asks the server anything, and the preview ends there.
TEST_F(content_palette_selection, APreviewWhoseCheckInFailsShowsTheErrorAndAsksForNoExport)
{
    std::vector<std::string> opened;
    palette_.openURL = [&opened](const std::string& url)
    {
        opened.push_back(url);
        return true;
    };
    palette_.SetCurrentItem(EI(3007, true, 1));
    ASSERT_TRUE(palette_.GetPreviewButton().isVisible());
    StandInServer().ClearRequests();
    ASSERT_TRUE(Alerts().empty());
    palette_.PreviewEI();
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"Information entity does not exist."});
    EXPECT_TRUE(RequestsOf(27).empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(content_palette_selection, PasteEIMakesANewEIOfTheCopiedBoxesAndListsTheDocumentsEIsAgain)
{
    const host::UID box = BoxOf(kEI);
    KivraPageItem(&D(), box).SetTagIndex(3);
    tarvo_.Data().SetSelectionEI(kEI);
    palette_.GetMainComp().GetQuerySelector().SetSelectedQueryId(TarvoContentMainComp::kDocumentQuery);
    Click("copyeiButton");
    const size_t runs = QueryRuns();
    Click("pasteeiButton");
    ASSERT_EQ(tarvo_.Data().GetPastedEIs().size(), 1u);
    const int32_t pasted = tarvo_.Data().GetPastedEIs().front();
    EXPECT_GT(pasted, kEI);
    std::vector<host::UID> boxes;
    for (host::UID item : D().GetChildren(D().GetSpreads().front()))
        if (D().GetType(item) == host::ObjectType::Frame && KivraPageItem(&D(), item).GetEIId() == pasted)
            boxes.push_back(item);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes.front(), box);
    EXPECT_EQ(KivraPageItem(&D(), boxes.front()).GetTagIndex(), 3);
    ContentRecord* content = tarvo_.ContentManager().GetContentRecord(6, pasted, 1, 0);
    ASSERT_NE(content, nullptr) << "the content manager keeps the new EI's content";
    EXPECT_EQ(content->GetLastNodeId(), 9);
    ReleaseContentRecord(content);
    // The content list changed, and the button asks for the document's EIs once more.
    ASSERT_EQ(QueryRuns(), runs + 2);
    EXPECT_EQ(wire::Get(RequestsOf(SCExecuteQuery::kCode).back().params, SCExecuteQuery::QueryId), 13);
}
