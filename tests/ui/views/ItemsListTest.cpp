// The items list in table and thumbnail mode, through the pages' and binaries' own strategies:
// columns, sorting that keeps the selection, the layout's round trip, the drop marker, the hover
// preview, and the thumbnail grid's pictures, layout and selection.
#include "tests/ui/views/ViewsFixture.h"

#include "common/TextConversions.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "soap/Commands/SCSetUserPref.h"
#include "tools/content-server/WireRecord.h"
#include "ui/views/NorlaItemsList.h"
#include "ui/views/TarvoThumbnailsPanel.h"

namespace
{
// Column ids of the page list (one more than the strategy's column numbers).
constexpr int kTarvoNumber = 1;
// Table column ids are counted from 1, as JUCE keeps 0 for "no column"; calls that take the
// strategy's own numbers, such as the fixed sort keys, need one less.
constexpr int kStage = 10;
constexpr int kId = 14;

// Every test starts from the same four pages, added in the order 11, 12, 13, 14 while their Tarvo
// numbers run 10, 9, 2, 1. Ascending by number is therefore descending by id, so one look at the
// ids tells which column the list is sorted by.
class items_list : public ViewsFixture
{
protected:
    items_list()
    {
        list_.setSize(400, 300);
        // Their Tarvo numbers sort as numbers: 1, 2, 9, 10; odd ids have an orange stage.
        for (const auto& [id, number] :
             std::vector<std::pair<int32_t, int32_t>>{{11, 10}, {12, 9}, {13, 2}, {14, 1}})
            list_.AddItem(Page(id, number, id % 2 != 0 ? 0xFFA500 : 0));
    }

    // Reads the ids from the list's own items, which a sort rearranges, so the result is the
    // current row order and not the order of adding.
    std::vector<int32_t> Order() const
    {
        std::vector<int32_t> ids;
        for (TarvoItem* item : list_.GetItems())
            ids.push_back(item->GetId());
        return ids;
    }
    // The ids come in row order, not in the order of selecting, so a comparison with this vector
    // checks the sort as well as the selection.
    std::vector<int32_t> SelectedIds() const
    {
        std::vector<TarvoItem*> selected;
        list_.GetSelectedItems(selected);
        std::vector<int32_t> ids;
        for (TarvoItem* item : selected)
            ids.push_back(item->GetId());
        return ids;
    }
    size_t RequestCount() const { return StandInServer().Requests().size(); }

    // The first number is the item kind, 5 for pages; it decides the columns. All three numbers
    // appear in the component id.
    NorlaItemsList list_{5, 0, 0};
};

// Records every selection it is told of, with 0 for a null item, so a test can count notifications
// as well as read the last one.
class Listener : public NorlaItemsList::NorlaItemsListListener
{
public:
    void ItemSelected(TarvoItem* item) override { selected.push_back(item != nullptr ? item->GetId() : 0); }
    std::vector<int32_t> selected;
};
} // namespace

TEST_F(items_list, TheTableHasTheStrategysColumnsAndAnItemOnlyOnce)
{
    EXPECT_EQ(list_.getComponentID(), "TarvoItemsList(5)(0)(0)");
    juce::TableHeaderComponent& header = list_.GetTable()->getHeader();
    // The false argument counts hidden columns too: ids 1 to 14, with the ID column last.
    ASSERT_EQ(header.getNumColumns(false), 14);
    EXPECT_EQ(header.getColumnName(kTarvoNumber), "Tarvo number");
    EXPECT_EQ(header.getColumnName(kId), "ID");
    EXPECT_EQ(header.getColumnWidth(kTarvoNumber), 50);
    EXPECT_EQ(header.getColumnWidth(4), 200);
    // Id 12 is already listed, so the page is refused: AddItem returns false and the count stays
    // at 4.
    EXPECT_FALSE(list_.AddItem(Page(12, 9)));
    EXPECT_EQ(list_.GetItemCount(), 4);

    // A kind without columns still gets a table and a header, so callers can use GetTable()
    // without asking for the kind first.
    NorlaItemsList none(17, 0, 0);
    EXPECT_EQ(none.GetTable()->getHeader().getNumColumns(false), 0);
    EXPECT_EQ(none.getDragSourceDescription({}).toString(), "");
}

TEST_F(items_list, AHeaderClickSortsNaturallyAndKeepsTheSelection)
{
    Listener listener;
    list_.AddListener(&listener);
    ASSERT_TRUE(list_.SelectItemById(12));
    // Selecting by id adds to the selection: 12 stays selected beside 14, as the two ids expected
    // after the sort show.
    ASSERT_TRUE(list_.SelectItemById(14));
    // The header tells the list asynchronously, as after a click.
    list_.GetTable()->getHeader().setSortColumnId(kTarvoNumber, true);
    // Numbers 1, 2, 9, 10 belong to ids 14, 13, 12, 11. Compared as plain text they would run 1,
    // 10, 2, 9, which is 14, 11, 13, 12. The wait is needed because the order is still the old one
    // when setSortColumnId returns.
    EXPECT_TRUE(PumpUntil([&] { return Order() == std::vector<int32_t>{14, 13, 12, 11}; }));
    // The selection follows the items, not the rows. Ids 12 and 14 were in the second and fourth
    // rows; had those rows stayed selected, the result would be 13 and 11.
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{14, 12}));

    list_.GetTable()->getHeader().setSortColumnId(kId, true);
    EXPECT_TRUE(PumpUntil([&] { return Order() == std::vector<int32_t>{11, 12, 13, 14}; }));
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{12, 14}));
    // The listener is a local of this test while the list belongs to the fixture and lives longer,
    // so it has to be taken out before it goes out of scope.
    list_.RemoveListener(&listener);
}

TEST_F(items_list, FixedKeysOverrideTheClickedColumn)
{
    // The key names the strategy's column number, 13 for the ID column with table id 14, and its 0
    // gives descending ids. The list is sorted by the time the call returns, so the next check
    // needs no wait.
    list_.SetFixedSortKeys({{kId - 1, 0}});
    EXPECT_EQ(Order(), (std::vector<int32_t>{14, 13, 12, 11}));
    EXPECT_FALSE(list_.CanReorder());

    // Clicking "Tarvo number" descending would give 11, 12, 13, 14; the re-sort shows in the
    // selection it restores.
    Listener listener;
    list_.AddListener(&listener);
    list_.SelectItemById(12);
    // The order is the same before and after the click, so Order() cannot tell when the sort has
    // run. The count is taken after the selection, so only a later notification can end the wait.
    const std::size_t heard = listener.selected.size();
    list_.GetTable()->getHeader().setSortColumnId(kTarvoNumber, false);
    ASSERT_TRUE(PumpUntil([&] { return listener.selected.size() > heard; }));
    EXPECT_EQ(Order(), (std::vector<int32_t>{14, 13, 12, 11}));
    EXPECT_EQ(SelectedIds(), (std::vector<int32_t>{12}));
    list_.RemoveListener(&listener);
}

TEST_F(items_list, TheLayoutRoundTripRestoresWidthsAndSort)
{
    juce::TableHeaderComponent& header = list_.GetTable()->getHeader();
    header.setColumnWidth(kId, 90);
    header.setSortColumnId(kId, false);
    ASSERT_TRUE(PumpUntil([&] { return Order() == std::vector<int32_t>{14, 13, 12, 11}; }));
    const std::wstring state = list_.GetStatus();
    // Position 0 means that the state starts with this text; the widths that follow are left open
    // here and checked through the second list below.
    EXPECT_EQ(state.find(L"<ITEMLISTLAYOUT><TABLELAYOUT sortedCol=\"14\" sortForwards=\"0\">"), 0u) << state;
    EXPECT_EQ(state.find(L'\n'), std::wstring::npos);

    NorlaItemsList again(5, 0, 0);
    for (TarvoItem* item : list_.GetItems())
        again.AddItem(item);
    // A state with another root element is ignored: the sort column stays 0, which is JUCE's value
    // for an unsorted table.
    again.SetStatus(L"<OTHER/>");
    EXPECT_EQ(again.GetTable()->getHeader().getSortColumnId(), 0);
    again.SetStatus(state);
    EXPECT_EQ(again.GetTable()->getHeader().getColumnWidth(kId), 90);
    EXPECT_EQ(again.GetTable()->getHeader().getSortColumnId(), kId);
    EXPECT_FALSE(again.IsSortedForwards());
    auto order = [&]
    {
        std::vector<int32_t> ids;
        for (TarvoItem* item : again.GetItems())
            ids.push_back(item->GetId());
        return ids;
    };
    EXPECT_TRUE(PumpUntil([&] { return order() == std::vector<int32_t>{14, 13, 12, 11}; }));

    again.SetDisplayMode(NorlaItemsList::kThumbnails);
    // Widths and sort column live in the table's header, and thumbnail mode has no table, so only
    // the bare element is left.
    EXPECT_EQ(again.GetStatus(), L"<ITEMLISTLAYOUT/>");
}

// A kind change saves the list's state first only when the list is asked to and holds items.
TEST_F(items_list, AKindChangeSavesTheStateWhenAskedAndTheListHoldsItems)
{
    struct Case
    {
        bool save;
        bool withItems;
        bool saved;
    };
    // Both conditions are needed: the second case has items but was not asked to save, the third
    // was asked but is empty.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}})
    {
        NorlaItemsList list(5, 0, 0);
        list.setSize(400, 300);
        if (c.withItems)
            for (TarvoItem* item : list_.GetItems())
                list.AddItem(item);
        list.GetTable()->getHeader().setColumnWidth(kId, 90);
        list.SetSaveStatusOnTypeChange(c.save);
        EXPECT_EQ(list.GetSaveStatusOnTypeChange(), c.save);
        // Key and layout are read before the kind changes, because the saved record has to carry
        // those of the old kind.
        const std::wstring key = list.GetStatusKey();
        const std::wstring state = list.GetStatus();
        // The server's record runs on through the loop, so the first case's save is still in it
        // during the later ones; only the growth counts.
        const std::size_t before = RequestsOf(SCSetUserPref::kCode).size();

        list.SetItemType(6);
        const auto saves = RequestsOf(SCSetUserPref::kCode);
        ASSERT_EQ(saves.size() - before, c.saved ? 1u : 0u) << c.save << c.withItems;
        if (c.saved)
        {
            const auto& records = wire::Get(saves.back().params, SCSetUserPref::Preferences);
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(wire::Get(records[0], TextField<11>{}), key);
            EXPECT_EQ(wire::Get(records[0], TextField<6>{}), state);
        }
        EXPECT_EQ(list.GetItemType(), 6);
        // The change empties the list whether or not its state was saved, as items of the old kind
        // do not belong under the new columns.
        EXPECT_EQ(list.GetItemCount(), 0);
    }
}

TEST_F(items_list, ADropRemovesTheMarkerAndSendsNothing)
{
    const size_t before = RequestCount();
    list_.SetDropMode(true, true);
    // The list is its own drag source here, and the point is relative to it. With a header and
    // rows of 20 px each, as the picture test below samples them, y 45 lies 5 px into the second
    // row.
    juce::DragAndDropTarget::SourceDetails details("pages", &list_, {30, 45});
    list_.itemDragMove(details);
    ASSERT_NE(list_.GetInsertPointHighlight(), nullptr);
    EXPECT_TRUE(list_.GetInsertPointHighlight()->IsBetweenRows());

    list_.setVisible(true);
    const juce::Image marked = list_.GetTable()->createComponentSnapshot(list_.GetTable()->getLocalBounds());
    // The marker's bounds are used as table coordinates, so they can index the table's snapshot
    // directly; the point is 10 px in from its left end, on its top line.
    const juce::Rectangle<int> bar = list_.GetInsertPointHighlight()->getBounds();
    EXPECT_EQ(marked.getPixelAt(bar.getX() + 10, bar.getY()), juce::Colour(0xffff0000));

    // The drop takes the marker away but neither adds an item nor calls the server.
    list_.itemDropped(details);
    EXPECT_EQ(list_.GetInsertPointHighlight(), nullptr);
    EXPECT_EQ(list_.GetItemCount(), 4);
    EXPECT_EQ(RequestCount(), before);
}

TEST_F(items_list, ThePageListAsAUserSeesIt)
{
    juce::DocumentWindow window("pages", juce::Colours::black, 0);
    window.setContentNonOwned(&list_, true);
    window.setVisible(true);
    // The snapshot holds only what lies within the list's bounds, so a wide list keeps the later
    // columns, the stage among them, in the picture.
    list_.setSize(1900, 300);
    list_.GetTable()->getHeader().setSortColumnId(kTarvoNumber, true);
    ASSERT_TRUE(PumpUntil([&] { return Order() == std::vector<int32_t>{14, 13, 12, 11}; }));
    // Id 13 is also the row whose stage is sampled below, so the marker has to keep its exact
    // colour on a selected row.
    list_.SelectItemById(13);
    const juce::Image image = list_.createComponentSnapshot(list_.getLocalBounds());
    WriteToGallery(image, "items-list-pages");
    // The stage marker at the left of the stage column: orange for id 13 (row 2), white for
    // the colour 0 of id 14 (row 1).
    juce::TableHeaderComponent& header = list_.GetTable()->getHeader();
    const int stageX = header.getColumnPosition(header.getIndexOfColumnId(kStage, true)).getX() + 10;
    // The height is 20 for the header, 20 for the first row and 10 to reach the middle of the
    // second.
    EXPECT_EQ(image.getPixelAt(stageX, 20 + 20 + 10), juce::Colour(0xFFFFA500));
    EXPECT_EQ(image.getPixelAt(stageX, 20 + 10), juce::Colours::white);
    window.clearContentComponent();
}

TEST_F(items_list, PreviewOnClickOpensForOneRowAndClosesWhenTheMouseLeaves)
{
    juce::DocumentWindow window("pages", juce::Colours::black, 0);
    window.setContentNonOwned(&list_, true);
    window.setTopLeftPosition(100, 100);
    window.setVisible(true);
    list_.SetPreviewOnClick(true);
    ASSERT_TRUE(PumpUntil([&] { return window.isShowing(); }));
    // The pointer has to be over the list before the preview opens, because the timer's check
    // closes it when the pointer is outside.
    juce::Desktop::setMousePosition(list_.getScreenBounds().getCentre());
    list_.GetTable()->grabKeyboardFocus();

    list_.SelectItemById(12);
    list_.SelectItemById(14);
    // Two rows are selected at this point, and the preview opens only for a single one.
    list_.cellClicked(0, 1, ClickOn(list_, {}));
    EXPECT_FALSE(list_.IsPreviewOpen());

    // Id 0 clears the selection, so that 12 is then selected alone.
    list_.SelectItemById(0);
    list_.SelectItemById(12);
    list_.cellClicked(0, 1, ClickOn(list_, {}));
    EXPECT_TRUE(list_.IsPreviewOpen());

    // The mouse inside keeps it open; the first check after the mouse left (every 200 ms)
    // closes it.
    EXPECT_EQ(list_.getTimerInterval(), NorlaItemsList::kPreviewCheckMs);
    list_.timerCallback();
    EXPECT_TRUE(list_.IsPreviewOpen());
    // The window stands at 100, 100, so x 5 is to the left of it. The wait that follows lets the
    // new pointer position arrive before the check is run by hand.
    juce::Desktop::setMousePosition({5, 900});
    ASSERT_TRUE(
        PumpUntil([&] { return !list_.getScreenBounds().contains(juce::Desktop::getMousePosition()); }));
    list_.timerCallback();
    EXPECT_FALSE(list_.IsPreviewOpen());
    EXPECT_FALSE(list_.isTimerRunning());

    // The pointer is still outside, so this time the running timer has to close the preview by
    // itself, without a direct call.
    list_.cellClicked(0, 1, ClickOn(list_, {}));
    ASSERT_TRUE(list_.IsPreviewOpen());
    ASSERT_TRUE(PumpUntil([&] { return !list_.IsPreviewOpen(); }));
    window.clearContentComponent();
}

TEST_F(items_list, ThumbnailModeKeepsTheItemsAndShowsTheirPictures)
{
    list_.SetDisplayMode(NorlaItemsList::kThumbnails);
    TarvoThumbnailsPanel* pages = list_.GetThumbnailsPanel();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(list_.GetTable(), nullptr);
    EXPECT_EQ(pages->GetTileCount(), 4);
    // No item has id 0, so the call reports false in thumbnail mode.
    EXPECT_FALSE(list_.SelectItemById(0));

    // Binaries show the thumbnails the worker wrote: the even ids have one.
    const std::filesystem::path folder =
        WideToPath(KivraRepositorioLocal::ForCurrentUser().GetBinariesPath(true));
    std::filesystem::create_directories(folder);
    juce::Image picture(juce::Image::RGB, 80, 60, true);
    juce::Graphics(picture).fillAll(juce::Colours::steelblue);
    NorlaItemsList binaries(16, 0, 0);
    for (int32_t id : {21, 22, 23, 24})
    {
        // Ids 22 and 24 get a file name and a file, 21 and 23 an empty name, so both kinds of tile
        // stand side by side.
        const std::wstring name = id % 2 == 0 ? L"thumb-" + std::to_wstring(id) + L".png" : L"";
        if (!name.empty())
            WritePngFile(picture, folder / WideToPath(name));
        binaries.AddItem(Binary(id, name));
    }
    binaries.SetDisplayMode(NorlaItemsList::kThumbnails);
    TarvoThumbnailsPanel* panel = binaries.GetThumbnailsPanel();
    // Tiles are 136 px wide, so 272 px hold exactly two in a row and the second starts at x 136.
    binaries.setSize(272, 300);
    const juce::Image image = binaries.createComponentSnapshot(binaries.getLocalBounds());
    WriteToGallery(image, "items-grid-binaries");
    // Tile 2 (id 22) shows its picture, tile 1 (id 21) the no-image icon.
    EXPECT_EQ(image.getPixelAt(136 + 60, 40), juce::Colours::steelblue);
    EXPECT_NE(image.getPixelAt(60, 40), juce::Colours::steelblue);

    // The remaining tiles move up: 22 takes the first place, at x 0, without the panel being made
    // anew.
    ASSERT_TRUE(binaries.RemoveItemById(21));
    EXPECT_EQ(panel->GetTileCount(), 3);
    EXPECT_EQ(panel->GetTile(0)->GetItem()->GetId(), 22);
    EXPECT_EQ(panel->GetTile(0)->getX(), 0);
}

struct RowCase
{
    int width;
    int tilesInFirstRow;
};

TEST_F(items_list, TheGridHoldsWholeTilesPerRow)
{
    list_.SetDisplayMode(NorlaItemsList::kThumbnails);
    TarvoThumbnailsPanel* panel = list_.GetThumbnailsPanel();
    // The count is the width divided by 136, rounded down, but at least one: 135 gives 1, 271
    // gives 1, 272 gives 2 and 600 gives 4.
    for (const RowCase& row : {RowCase{135, 1}, RowCase{271, 1}, RowCase{272, 2}, RowCase{600, 4}})
    {
        list_.setSize(row.width, 300);
        int inFirstRow = 0;
        for (int i = 0; i < panel->GetTileCount(); ++i)
            inFirstRow += panel->GetTile(i)->getY() == 0 ? 1 : 0;
        EXPECT_EQ(inFirstRow, row.tilesInFirstRow) << row.width << " px";
        // Rounds up, so a part-filled last row counts: four tiles at two per row give (4 + 2 - 1)
        // / 2 = 2 rows and a content height of 204.
        const int rows = (panel->GetTileCount() + row.tilesInFirstRow - 1) / row.tilesInFirstRow;
        EXPECT_EQ(panel->GetViewport().getViewedComponent()->getHeight(), rows * 102) << row.width << " px";
    }
}

TEST_F(items_list, TileSelectionFollowsTheListBoxConventions)
{
    list_.SetDisplayMode(NorlaItemsList::kThumbnails);
    TarvoThumbnailsPanel* panel = list_.GetThumbnailsPanel();
    auto click = [&](int index, juce::ModifierKeys mods)
    { panel->TileClicked(panel->GetTile(index), ClickOn(*panel->GetTile(index), mods)); };
    auto selected = [&]
    {
        std::vector<TarvoItem*> items;
        panel->GetSelectedItems(items);
        std::vector<int32_t> ids;
        for (TarvoItem* item : items)
            ids.push_back(item->GetId());
        return ids;
    };

    // Shift without an anchor selects the clicked tile alone.
    click(2, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(selected(), (std::vector<int32_t>{13}));
    // The first click became the anchor although Shift was held, so the range runs backwards from
    // the third tile to the first.
    click(0, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(selected(), (std::vector<int32_t>{11, 12, 13}));
    // The command modifier toggles one tile and leaves the others alone, so the same click again
    // takes 14 back out.
    click(3, juce::ModifierKeys::commandModifier);
    EXPECT_EQ(selected(), (std::vector<int32_t>{11, 12, 13, 14}));
    click(3, juce::ModifierKeys::commandModifier);
    EXPECT_EQ(selected(), (std::vector<int32_t>{11, 12, 13}));

    // A popup click on a selected tile keeps the selection for the menu; pages have no entries,
    // so none opens.
    click(1, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(selected(), (std::vector<int32_t>{11, 12, 13}));
    // The clicked tile becomes the current item even though three tiles are selected.
    EXPECT_EQ(list_.GetSelectedItem()->GetId(), 12);
    EXPECT_EQ(OpenMenuWindows(), 0);
    // The fourth tile was toggled off above; a popup click on an unselected tile selects it alone,
    // so a menu would apply to what was clicked.
    click(3, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(selected(), (std::vector<int32_t>{14}));

    click(1, {});
    EXPECT_EQ(selected(), (std::vector<int32_t>{12}));
}
