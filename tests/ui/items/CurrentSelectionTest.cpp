// The program-wide selection: nothing sets it in the program, but what it offers holds
// references and tells its listeners.
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/items/ItemsFixture.h"

#include "ui/items/TarvoCurrentSelection.h"
#include "ui/items/TarvoItem.h"

namespace
{
// Stores the sizes of both selections rather than the item pointers, so what it recorded stays
// readable after the items are released.
class Listener : public TarvoSelectionListener
{
public:
    void SelectionChanged(const std::vector<TarvoItem*>& previous,
                          const std::vector<TarvoItem*>& current) override
    {
        changes.emplace_back(previous.size(), current.size());
    }
    void SelectionNotified(int a, int b) override { notices.emplace_back(a, b); }

    std::vector<std::pair<std::size_t, std::size_t>> changes;
    std::vector<std::pair<int, int>> notices;
};

using CurrentSelection = ItemsFixture;
} // namespace

TEST_F(CurrentSelection, HoldsItsItemsUntilClearedAndIgnoresTheSameSelection)
{
    TarvoCurrentSelection& selection = TarvoCurrentSelection::Instance();
    // The selection is one shared instance, so the test empties it first; otherwise the first
    // change might not start from size 0.
    selection.Clear();
    Listener listener;
    selection.AddListener(&listener);
    TarvoItem* a = TarvoItem::Create(RecordBuilder(13, 90, 5).Record(), false);
    TarvoItem* b = TarvoItem::Create(RecordBuilder(13, 91, 5).Record(), false);
    selection.SetSelection({a, b});
    selection.SetSelection({a, b});
    selection.SetSelection({b});
    selection.Notify(3, 4);
    // Three calls give two changes: 0 to 2 items, nothing for the repeated pair, then 2 to 1.
    EXPECT_EQ(listener.changes, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {2, 1}}));
    EXPECT_EQ(listener.notices, (std::vector<std::pair<int, int>>{{3, 4}}));
    TarvoItem::ReleaseItems({a, b});
    // The current selection is {b} and the test has given up its own references, so finding item
    // 90 shows that the previous selection is still holding it. Find adds a reference, which has
    // to be released before the check after Clear.
    TarvoItem* previous = TarvoCacheItems::Instance().Find(90, 13);
    ASSERT_NE(previous, nullptr) << "the previous selection holds it";
    previous->Release();

    selection.Clear();
    EXPECT_TRUE(selection.GetSelection().empty());
    EXPECT_EQ(TarvoCacheItems::Instance().Find(90, 13), nullptr);
    EXPECT_EQ(TarvoCacheItems::Instance().Find(91, 13), nullptr);
    selection.Notify(1, 1);
    EXPECT_EQ(listener.notices.size(), 1u) << "Clear forgets the listeners";
    selection.Clear();
}
