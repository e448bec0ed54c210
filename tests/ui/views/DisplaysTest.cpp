// The strategy registry, the multi-key sorter, the fixed sort table and the context-menu protocol.
#include "tests/ui/views/ViewsFixture.h"

#include "ui/displays/TarvoFixedColumnSort.h"
#include "ui/displays/TarvoItemSorter.h"

#include <cstdint>
#include <map>

namespace
{
// Compares by a scripted result per column and records the menu calls.
class ScriptedDisplay : public TarvoItemDisplay
{
public:
    // The items are ignored: a test writes its verdict for a column into results, and a column it
    // leaves out ties with 0. Swapping a and b therefore does not flip the sign, which the sorter
    // test has to allow for.
    int32_t Compare(const TarvoItem* a, const TarvoItem* b, int column) const override
    {
        const auto found = results.find(column);
        return found != results.end() ? found->second : 0;
    }
    // Keeps the id alone; what was selected and which modifiers were held cannot be checked
    // through this class.
    void PerformMenuItem(int menuId, const Items& selectedItems, const int* modifierFlags) const override
    {
        performed.push_back(menuId);
    }
    TarvoMenuAction* CreateMenuAction() const override { return new SeparatorsOnly(); }
    void ShowContextMenu(const Items& selectedItems) const override { ShowActionMenu(selectedItems); }

    using TarvoItemDisplay::CompareDates;
    using TarvoItemDisplay::CompareNumbers;
    using TarvoItemDisplay::CompareTexts;
    using TarvoItemDisplay::HasEntries;

    // A menu that has items but nothing to choose. If Perform runs all the same, the counter shows
    // it.
    struct SeparatorsOnly : TarvoMenuAction
    {
        void AddItems(const std::vector<TarvoItem*>&, juce::PopupMenu& menu) override
        {
            menu.addSeparator();
            menu.addSeparator();
        }
        void Perform(int, const std::vector<TarvoItem*>&) override { ++ScriptedDisplay::actionsPerformed; }
    };

    std::map<int, int32_t> results;
    // Mutable because PerformMenuItem is const and still has to record its call.
    mutable std::vector<int> performed;
    // Static because the action is created inside CreateMenuAction and a test never gets hold of
    // it. No test here resets the counter, so the expected 0 covers whatever ran earlier in the
    // same process too.
    static inline int actionsPerformed = 0;
};

// The base's dispatch of a chosen entry: a fresh action each time, told the modifier states. No
// kind's own action shows what it was handed without running its server work, so this one counts.
class CountingAction : public TarvoMenuAction
{
public:
    // Must not be 0: a JUCE menu answers 0 when it is dismissed, so an entry with that id could
    // not be told from no choice.
    static constexpr int kEntry = 1;
    static inline int performed = 0;
    static inline bool commandDown = false;

    void AddItems(const std::vector<TarvoItem*>&, juce::PopupMenu& menu) override
    {
        menu.addItem(kEntry, "Entry");
    }
    // The count moves for kEntry alone, but the modifier state is copied for whatever id arrives.
    // A call with an unknown id thus leaves the count as it was and still shows which flags came
    // through.
    void Perform(int menuId, const std::vector<TarvoItem*>&) override
    {
        if (menuId == kEntry)
            ++performed;
        commandDown = IsCommandDown();
    }
};

class CountingDisplay : public TarvoItemDisplay
{
public:
    TarvoMenuAction* CreateMenuAction() const override { return new CountingAction(); }
    // Hands everything to the base's dispatch, which is what the test is after; CreateMenuAction
    // supplies the action it runs on.
    void PerformMenuItem(int menuId, const Items& selectedItems, const int* modifierFlags) const override
    {
        PerformWithAction(menuId, selectedItems, modifierFlags);
    }
};

using displays = ViewsFixture;

struct RegistryRow
{
    int32_t kind;
    // True means that the lookup gives an object, and for these rows it must be the very one kind
    // 0 has, not a strategy of the kind's own.
    bool hasStrategy;
};
} // namespace

TEST_F(displays, TheRegistryAnswersTheBaseForKindsWithoutColumnsAndNullOutsideTheTable)
{
    const RegistryRow rows[] = {{17, false}, {18, false}, {-1, false}, {19, false}, {0, true},
                                {10, true},  {11, true},  {14, true},  {15, true}};
    // Kind 0's strategy is the yardstick for the rows below. They compare addresses, so kinds 10,
    // 11, 14 and 15 must share this one object and not merely behave alike.
    TarvoItemDisplay* base = TarvoItemDisplay::ForType(0);
    ASSERT_NE(base, nullptr);
    for (const RegistryRow& row : rows)
    {
        TarvoItemDisplay* display = TarvoItemDisplay::ForType(row.kind);
        EXPECT_EQ(display != nullptr, row.hasStrategy) << "kind " << row.kind;
        if (display != nullptr)
        {
            EXPECT_EQ(display, base) << "kind " << row.kind;
            EXPECT_EQ(display->GetColumnCount(0), 0);
            EXPECT_EQ(display->GetColumnTitle(0, 0), "");
            // With a null item the base has nothing to draw from and must answer an invalid image
            // instead of reading the item.
            EXPECT_FALSE(display->GetThumbnail(nullptr).isValid());
        }
    }
}

TEST_F(displays, AScopedOverrideReplacesAKindsStrategyWhileItLives)
{
    // Declared before the overrides so that it outlives them: the registry hands out this object's
    // address while an override lives.
    ScriptedDisplay scripted;
    TarvoItemDisplay* before = TarvoItemDisplay::ForType(16);
    {
        // The inner block sets the lifetime. The override ends at its closing brace, and the check
        // after it expects the earlier strategy back.
        TarvoItemDisplay::ScopedOverride override(16, &scripted);
        EXPECT_EQ(TarvoItemDisplay::ForType(16), &scripted);
        // Kinds outside the table have no row to replace.
        TarvoItemDisplay::ScopedOverride outside(17, &scripted);
        EXPECT_EQ(TarvoItemDisplay::ForType(17), nullptr);
    }
    EXPECT_EQ(TarvoItemDisplay::ForType(16), before);
}

// Both directions are given for a case because a scripted result stays the same when the items are
// swapped; a precedes b and b precedes a can both be true here, which a real comparison would not
// allow.
struct SortCase
{
    const char* name;
    // Pairs of column and direction, where 1 is ascending and 0 descending. The first key counts
    // most.
    std::vector<TarvoSortKey> keys;
    std::map<int, int32_t> results;
    bool aPrecedesB;
    bool bPrecedesA;
};

TEST_F(displays, TheSorterFollowsItsKeysInOrder)
{
    // A negative result puts a first when ascending and is turned round when descending: -5 under
    // {2, 1} gives true, under {2, 0} false. A result of 0 passes to the next key, as when column
    // 0 ties and column 1 answers -3. When no key decides, neither item precedes the other.
    const SortCase cases[] = {
        {"ascending, a before b", {{2, 1}}, {{2, -5}}, true, true},
        {"descending, a after b", {{2, 0}}, {{2, -5}}, false, false},
        {"all keys equal", {{0, 1}, {1, 0}}, {}, false, false},
        {"second key decides on a tie", {{0, 1}, {1, 1}}, {{0, 0}, {1, -3}}, true, true},
        {"first key wins", {{0, 0}, {1, 1}}, {{0, 7}, {1, -3}}, true, true},
    };
    ScriptedDisplay scripted;
    TarvoItem* a = Page(1);
    TarvoItem* b = Page(2);
    // The pages' comparisons go through the strategy of kind 5, so the override has to be in place
    // before Precedes is called.
    TarvoItemDisplay::ScopedOverride pages(5, &scripted);
    for (const SortCase& c : cases)
    {
        // The whole map is replaced, so no column keeps a verdict from the case before.
        scripted.results = c.results;
        TarvoItemSorter sorter;
        sorter.SetSortKeys(c.keys);
        EXPECT_EQ(sorter.Precedes(a, b), c.aPrecedesB) << c.name;
        // The scripted result does not depend on the order, so b against a answers the same.
        EXPECT_EQ(sorter.Precedes(b, a), c.bPrecedesA) << c.name;
    }
}

TEST_F(displays, ANewSorterSortsByTheFirstColumnDescending)
{
    const TarvoItemSorter sorter;
    ASSERT_EQ(sorter.GetSortKeys().size(), 1u);
    // Column 0 with direction 0, which is descending.
    EXPECT_EQ(sorter.GetSortKeys()[0], (TarvoSortKey{0, 0}));
}

TEST_F(displays, TheSorterAnswersFalseForAKindWithoutStrategy)
{
    TarvoItem* a = Page(1);
    TarvoItem* b = Page(2);
    // A null override makes kind 5 look like a kind without a strategy. Answering false both ways
    // treats the two items as equal, which is still a valid order for a sort.
    TarvoItemDisplay::ScopedOverride none(5, nullptr);
    TarvoItemSorter sorter;
    sorter.SetSortKey(0, 1);
    EXPECT_FALSE(sorter.Precedes(a, b));
    EXPECT_FALSE(sorter.Precedes(b, a));
}

TEST_F(displays, TheEmptyFixedSortLeavesTheKeysUntouched)
{
    const TarvoFixedColumnSort fixed;
    // The key is there beforehand so that a lookup that fails but clears or writes the keys would
    // be noticed.
    TarvoSortKeys keys{{3, 1}};
    for (int32_t kind : {0, 5, 16, -1})
    {
        EXPECT_FALSE(fixed.GetSortKeys(kind, keys));
        EXPECT_EQ(keys, (TarvoSortKeys{{3, 1}}));
    }
    // Once the kind has an entry, its keys replace the caller's: keys still holds {3, 1} here and
    // must end with exactly two keys, not three.
    TarvoFixedColumnSort withPages;
    withPages.SetSortKeys(5, {{1, 0}, {0, 1}});
    EXPECT_TRUE(withPages.GetSortKeys(5, keys));
    EXPECT_EQ(keys, (TarvoSortKeys{{1, 0}, {0, 1}}));
}

TEST_F(displays, MenuChoiceZeroPerformsNothing)
{
    ScriptedDisplay scripted;
    scripted.PerformMenuChoice(0, {});
    EXPECT_TRUE(scripted.performed.empty());
    // A choice other than 0 must arrive, which proves that the empty record above came from the 0
    // and not from a call that goes nowhere.
    scripted.PerformMenuChoice(4, {});
    EXPECT_EQ(scripted.performed, std::vector<int>{4});
}

TEST_F(displays, AMenuOfSeparatorsOnlyIsNotShownAndPerformsNothing)
{
    ScriptedDisplay scripted;
    juce::PopupMenu separators;
    separators.addSeparator();
    EXPECT_FALSE(ScriptedDisplay::HasEntries(separators));
    EXPECT_FALSE(ScriptedDisplay::HasEntries(juce::PopupMenu()));
    // The same menu now counts as having entries, so one real item is enough, whatever separators
    // stand before it.
    separators.addItem(1, "one");
    EXPECT_TRUE(ScriptedDisplay::HasEntries(separators));

    // Were the menu shown, this would wait in its modal loop.
    scripted.ShowContextMenu({});
    EXPECT_EQ(OpenMenuWindows(), 0);
    EXPECT_TRUE(scripted.performed.empty());
    EXPECT_EQ(ScriptedDisplay::actionsPerformed, 0);
}

TEST_F(displays, TheChosenEntryRunsOnAFreshActionWithTheModifierStates)
{
    const CountingDisplay display;
    // The counter is static and would carry over when the tests are repeated in one process.
    CountingAction::performed = 0;
    const int flags = juce::ModifierKeys::commandModifier;
    display.PerformMenuItem(CountingAction::kEntry, {}, &flags);
    EXPECT_EQ(CountingAction::performed, 1);
    EXPECT_TRUE(CountingAction::commandDown);
    // Id 99 is not the entry, so the count stays at 1. The command state was true after the first
    // call and can only become false if Perform ran again, this time with null flags read as no
    // modifier held.
    display.PerformMenuItem(99, {}, nullptr);
    EXPECT_EQ(CountingAction::performed, 1);
    EXPECT_FALSE(CountingAction::commandDown);
}

struct TextCase
{
    const char* a;
    const char* b;
    // Only the direction is fixed; how large a text comparison's result is does not matter.
    int sign;
};

TEST_F(displays, TheComparisonConventions)
{
    // Case is ignored and runs of digits count as numbers: "A2" comes before "a10" because 2 is
    // less than 10, where a comparison by character would put the 1 first.
    const TextCase texts[] = {{"A2", "a10", -1}, {"abc", "ABC", 0}, {"item9", "item10", -1}, {"b", "a", 1}};
    for (const TextCase& c : texts)
    {
        const int32_t r = ScriptedDisplay::CompareTexts(c.a, c.b);
        // Reduces the result to -1, 0 or 1: for r = -3 it is 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " against " << c.b;
    }
    // Three-way, so the extremes keep their order instead of overflowing.
    EXPECT_EQ(ScriptedDisplay::CompareNumbers(3, 10), -1);
    EXPECT_EQ(ScriptedDisplay::CompareNumbers(INT32_MIN, 1), -1);
    EXPECT_EQ(ScriptedDisplay::CompareNumbers(INT32_MAX, -1), 1);
    EXPECT_EQ(ScriptedDisplay::CompareNumbers(7, 7), 0);
    EXPECT_EQ(ScriptedDisplay::CompareDates("2024-01-01 10:00:00", "2024-01-01 09:59:00"), 1);
    // Two texts that are no dates tie, however they differ as text.
    EXPECT_EQ(ScriptedDisplay::CompareDates("not a date", "not a date either"), 0);
    // A time without seconds still has to be read as a date. Were it taken for unreadable, it
    // would sort before the real one, as the empty text below does, and the answer would be -1.
    EXPECT_EQ(ScriptedDisplay::CompareDates("2024-03-01 00:00", "2024-02-29 23:59:59"), 1);
    EXPECT_EQ(ScriptedDisplay::CompareDates("2024-02-29 23:59:59", "2024-03-01 00:00:00"), -1);
    // A day the month does not have counts as the time the clock makes of it: 29 February 2023
    // is 1 March.
    EXPECT_EQ(ScriptedDisplay::CompareDates("2023-02-29 10:00:00", "2023-03-01 09:00:00"), 1);
    // No date sorts before any real one, so empty values gather at one end of a sorted column.
    EXPECT_EQ(ScriptedDisplay::CompareDates("", "2023-03-01 09:00:00"), -1);
}
