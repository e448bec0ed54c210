// The per-spread list: adding, hit testing, selection, deletion into the removed shapes,
// clearing and dropping other users' shapes, with the changes it reports.

#include "common/annotations/NorlaAnnotBezier.h"
#include "common/annotations/NorlaAnnotShapeList.h"
#include "common/annotations/NorlaAnnotTextShape.h"

#include <gtest/gtest.h>

namespace
{
// Exercises the shape list through a class that is both a concrete list, with reading, writing and
// drawing that do nothing, and the listener that the list reports to. Each report adds one to
// changes, which several tests reset after their setup so that only the calls under test count.
// AllShapes and RemovedShapes show the two groups between which deletion moves shapes. The tests
// pass shapes in as plain pointers and delete only the one that Remove gives back.
class TestList : public NorlaAnnotShapeList, public NorlaAnnotChangeListener
{
public:
    TestList() { SetChangeListener(this); }
    bool Write(NorlaSerializer&) const override { return true; }
    bool Read(NorlaSerializer&) override { return true; }
    void Draw(NorlaDrawContext&) override {}
    std::unique_ptr<NorlaAnnotShapeList> NewEmpty() const override { return std::make_unique<TestList>(); }
    void Changed() override { ++changes; }
    std::vector<NorlaAnnotShape*> AllShapes() const
    {
        std::vector<NorlaAnnotShape*> shapes;
        AppendAll(shapes);
        return shapes;
    }
    std::vector<NorlaAnnotShape*> RemovedShapes() const
    {
        std::vector<NorlaAnnotShape*> shapes;
        AppendRemoved(shapes);
        return shapes;
    }

    int changes = 0;
};

// Makes a note of 100 by 50 at the given x, so that a test can choose whether notes overlap.
NorlaAnnotTextShape* Note(int32_t author, double x = 0)
{
    auto* note = new NorlaAnnotTextShape(x, 0, 100, 50);
    note->SetAuthor(author, L"", L"");
    return note;
}
} // namespace

TEST(annot_model_list, TheTopmostOfOverlappingShapesIsHit)
{
    TestList list;
    NorlaAnnotTextShape* below = Note(1);
    NorlaAnnotTextShape* above = Note(1, 50);
    list.Add(below);
    list.Add(above);
    EXPECT_EQ(list.changes, 2);
    EXPECT_EQ(below->GetList(), &list);
    int code = 0;
    // The first note covers x 0 to 100 and the second 50 to 150, so 75 lies in both and the one
    // added last wins; 20 lies in the first alone.
    EXPECT_EQ(list.HitTest(code, 75, 25), above);
    EXPECT_EQ(code, 9);
    EXPECT_EQ(list.HitTest(code, 20, 25), below);
    EXPECT_EQ(list.HitTest(code, 500, 500), nullptr);
    TestList empty;
    EXPECT_EQ(empty.HitTest(code, 0, 0), nullptr);
}

TEST(annot_model_list, SelectionKeepsEachShapeOnceAndReportsNoChange)
{
    TestList list;
    NorlaAnnotTextShape* note = Note(1);
    list.Add(note);
    // Add has already reported once.
    list.changes = 0;
    list.Select(note);
    list.Select(note);
    EXPECT_EQ(list.CopySelected(), std::vector<NorlaAnnotShape*>{note});
    EXPECT_TRUE(note->IsSelected());
    list.ClearSelection();
    EXPECT_FALSE(note->IsSelected());
    EXPECT_TRUE(list.CopySelected().empty());
    EXPECT_EQ(list.changes, 0);
}

TEST(annot_model_list, DeletingMovesSelectedShapesToTheRemovedOnes)
{
    TestList list;
    list.DeleteSelected();
    EXPECT_EQ(list.changes, 1) << "a change is reported even with nothing selected";
    NorlaAnnotTextShape* a = Note(1);
    NorlaAnnotTextShape* b = Note(1);
    list.Add(a);
    list.Add(b);
    list.Select(b);
    // Deleting does not destroy the shape: b leaves the live shapes and the selection, and can
    // still be read among the removed ones until Clear.
    list.DeleteSelected();
    EXPECT_EQ(list.AllShapes(), std::vector<NorlaAnnotShape*>{a});
    EXPECT_EQ(list.RemovedShapes(), std::vector<NorlaAnnotShape*>{b});
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(b->GetList(), &list) << "removed shapes keep their list";
    list.Clear();
    EXPECT_TRUE(list.AllShapes().empty());
    EXPECT_TRUE(list.RemovedShapes().empty());
}

TEST(annot_model_list, RemovingHandsTheShapeBack)
{
    TestList list;
    NorlaAnnotTextShape* kept = Note(1);
    list.Add(kept);
    list.Select(kept);
    list.changes = 0;
    // Unlike DeleteSelected, Remove takes the list pointer away and leaves the shape to the
    // caller, which is why the test deletes it at the end.
    list.Remove(kept);
    EXPECT_EQ(kept->GetList(), nullptr);
    EXPECT_FALSE(kept->IsSelected());
    EXPECT_EQ(list.changes, 1);
    // Selected but never added: only the selection changes.
    list.Select(kept);
    list.Remove(kept);
    EXPECT_FALSE(kept->IsSelected());
    EXPECT_TRUE(list.CopySelected().empty());
    EXPECT_EQ(list.changes, 1);
    delete kept;
}

TEST(annot_model_list, OtherServerUsersShapesAreDropped)
{
    TestList list;
    NorlaAnnotTextShape* anonymous = Note(0);
    NorlaAnnotTextShape* own = Note(7);
    NorlaAnnotTextShape* foreign = Note(9);
    for (auto* note : {anonymous, own, foreign})
        list.Add(note);
    list.Select(foreign);
    list.changes = 0;
    // Author 0 is kept beside the given user's own 7. Only 9 goes, and it must leave the selection
    // too, which would otherwise still point to it.
    list.RemoveForeignShapes(7);
    EXPECT_EQ(list.AllShapes(), (std::vector<NorlaAnnotShape*>{anonymous, own}));
    EXPECT_TRUE(list.CopySelected().empty());
    EXPECT_EQ(list.changes, 1);
    list.RemoveForeignShapes(7);
    EXPECT_EQ(list.changes, 2) << "reported also when nothing went";
}

TEST(annot_model_list, ShapesInAListReportTheirChanges)
{
    TestList list;
    auto* curve = new NorlaAnnotBezier(0, 0);
    curve->AddPoint(1, 1);
    list.Add(curve);
    list.changes = 0;
    // Differs from the last point (1, 1), so it is not dropped as a repeated one. Together with
    // SetColor and SetAuthor it makes the three reports.
    curve->AddPoint(2, 0);
    curve->SetColor(1, 0, 0, 1);
    curve->SetSelected(true);
    curve->SetAuthor(1, L"a", L"");
    EXPECT_EQ(list.changes, 3) << "selection is not a change of the shape";
}
