// The annotation tools on the layout view: notes and curves drawn with the text and sketch
// tools, the select tool's clicks, moves, resizes, rubber bands and Backspace, an aborted drag,
// the cursors by handle, the feedback sprite, and the tools' behaviour with display off and in
// a local session without a login.
#include "tests/plugin/AnnotToolsFixture.h"

#include "commonVrell/annotations/NorlaAnnotDefaultValues.h"
#include "plugin/annotations/AnnotCreateTrackers.h"
#include "plugin/annotations/AnnotSelectTracker.h"
#include "plugin/annotations/AnnotTools.h"
#include "plugin/annotations/NorlaAnnotSelectEventHandler.h"
#include "plugin/views/TarvoAnnotPanel.h"

#include "common/annotations/NorlaAnnotBezier.h"
#include "host/ui/Sprite.h"
#include "host/ui/XDisplay.h"

#include <limits>

namespace
{
class AnnotTools : public AnnotToolsFixture
{
};

// The session of the plain fixture plus the one privilege to edit annotations of other authors.
class AnnotToolsWithPrivilege : public AnnotToolsFixture
{
protected:
    AnnotToolsWithPrivilege() : AnnotToolsFixture(tarvo::session::SessionMode::Server, true) {}
};

// A session in local mode, where the login is a separate step that these tests leave undone.
class AnnotToolsLocal : public AnnotToolsFixture
{
protected:
    AnnotToolsLocal() : AnnotToolsFixture(tarvo::session::SessionMode::Local) {}
};

// The sketch tracker with its feedback open to the test.
class OpenSketchTracker : public AnnotSketchTracker
{
public:
    using AnnotSketchTracker::AnnotSketchTracker;
    using AnnotSketchTracker::GetFeedbackShapes;
};

// A copy in list order. Tests that care only about which shapes are selected sort it first.
std::vector<NorlaAnnotShape*> Selected(NorlaAnnotShapeList& list)
{
    return list.CopySelected();
}
} // namespace

TEST_F(AnnotTools, ATextDragMakesOneSelectedNoteShownInThePaletteAndLeavesForTheSelectTool)
{
    // Made before the drag, so that it is there to be found when the new note is to be shown.
    TarvoAnnotPanel panel;
    UseTool(kAnnotTextToolClass);
    Drag(50, 60, 200, 140);
    const auto all = All();
    ASSERT_EQ(all.size(), 1u);
    auto* note = dynamic_cast<NorlaAnnotTextShape*>(all.front());
    ASSERT_NE(note, nullptr);
    // Size is end less start: 200 - 50 across and 140 - 60 down.
    EXPECT_EQ(Bounds(note), juce::Rectangle<double>(50, 60, 150, 80));
    EXPECT_TRUE(note->IsSelected());
    EXPECT_EQ(note->GetAuthorId(), kUser);
    EXPECT_EQ(note->GetAuthorName(), L"Ana Autora");
    EXPECT_EQ(note->GetAuthorPassword(), L"");
    EXPECT_GT(note->GetCreated(), 0);
    // A new note counts as modified at the moment it is created, not as untouched.
    EXPECT_EQ(note->GetCreated(), note->GetModified());
    EXPECT_EQ(note->GetSpreadUID(), static_cast<int32_t>(Spread()));
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_EQ(session_.GetApplication().GetActiveTool(), kAnnotSelectToolClass);
    EXPECT_EQ(panel.GetContent().GetEditState(), 1);
    EXPECT_EQ(panel.GetShapes(), all);

    // Typing into the palette's editor changes the note.
    auto* editor = dynamic_cast<juce::TextEditor*>(panel.GetContent().findChildWithID("noteText"));
    ASSERT_NE(editor, nullptr);
    editor->setText("Hola", true);
    // The editor's change message is delivered through the queue, so the text arrives only while
    // messages are pumped.
    EXPECT_TRUE(PumpUntil([&] { return note->GetText() == L"Hola"; }));
}

TEST_F(AnnotTools, AClickMakesNothingAndADragUpAndLeftHasAPositiveSize)
{
    // The zoom matters because the click limit is in view pixels: 1.4 by 0.7 points are 2.8 by 1.4
    // pixels here.
    view_.SetZoom(2.0);
    for (uint32_t tool : {kAnnotTextToolClass, kAnnotSketchToolClass})
    {
        UseTool(tool);
        // 1.4 points at zoom 2: under 3 pixels.
        Drag(100, 100, 101.4, 100.7, 3);
        EXPECT_TRUE(All().empty()) << std::hex << tool;
    }
    UseTool(kAnnotTextToolClass);
    // The same two corners as in the first test, given the other way round, must give the same
    // rectangle and no negative width or height.
    Drag(200, 140, 50, 60);
    ASSERT_EQ(All().size(), 1u);
    EXPECT_EQ(Bounds(All().front()), juce::Rectangle<double>(50, 60, 150, 80));
}

TEST_F(AnnotTools, ASketchIsAnUnselectedCurveOfAtMostOnePointPerStepAndThePaletteStaysAsItWas)
{
    TarvoAnnotPanel panel;
    UseTool(kAnnotSketchToolClass);
    Drag(50, 50, 250, 180, 20);
    const auto all = All();
    ASSERT_EQ(all.size(), 1u);
    auto* curve = dynamic_cast<NorlaAnnotBezier*>(all.front());
    ASSERT_NE(curve, nullptr);
    // The press gives one point and the 20 moves at most one more apiece, so 21 is the top; one
    // point fewer is accepted.
    EXPECT_LE(curve->GetPoints().size(), 21u);
    EXPECT_GE(curve->GetPoints().size(), 20u);
    EXPECT_FALSE(curve->IsSelected());
    EXPECT_EQ(curve->GetAuthorId(), kUser);
    EXPECT_EQ(panel.GetContent().GetEditState(), 0);
    EXPECT_TRUE(panel.GetShapes().empty());
    // Unlike the text tool, the sketch tool stays active, so several curves can be drawn one after
    // another.
    EXPECT_EQ(session_.GetApplication().GetActiveTool(), kAnnotSketchToolClass);
}

// Ten moves after the press give 11 points. While Space is held the next five moves shift the
// curve as a whole by the mouse's way, 50 down, so the first point goes from y 100 to 150 and the
// count stays at 11.
TEST_F(AnnotTools, HoldingSpaceMovesTheCurveWithoutAddingPoints)
{
    UseTool(kAnnotSketchToolClass);
    Down(100, 100);
    for (int i = 1; i <= 10; ++i)
        Move(100 + 10 * i, 100);
    host::SetKeyHeld(host::HeldKey::Space, true);
    for (int j = 1; j <= 5; ++j)
        Move(200, 100 + 10 * j);
    // Let go before the button, at the place of the last move, so the release has no distance left
    // that could add a point.
    host::SetKeyHeld(host::HeldKey::Space, false);
    Up(200, 150);
    ASSERT_EQ(All().size(), 1u);
    const auto& points = dynamic_cast<NorlaAnnotBezier*>(All().front())->GetPoints();
    EXPECT_EQ(points.size(), 11u);
    EXPECT_NEAR(points.front().x, 100, 1e-9);
    EXPECT_NEAR(points.front().y, 150, 1e-9) << "moved down with the mouse";
    EXPECT_NEAR(points.back().y, 150, 1e-9);
}

// The press is 2 points inside the spread's corner, closer than the 6 points kept free along the
// edges. The feedback starts at the clamped place, but the stored curve starts where the mouse
// really went down.
TEST_F(AnnotTools, NearTheEdgeTheFirstFeedbackIsClampedAndTheCurveEndsAtTheAnchor)
{
    OpenSketchTracker* tracker = nullptr;
    // Must come before the press, which is what makes the tracker; until then the pointer stays
    // null.
    MakeTrackersAs(kAnnotSketchTrackerClass, &tracker);
    UseTool(kAnnotSketchToolClass);
    const juce::Rectangle<double> spread = view_.GetSpreadBounds(Spread());
    const double left = spread.getX(), top = spread.getY();
    Down(left + 2, top + 2);
    ASSERT_NE(tracker, nullptr);
    const auto* first = dynamic_cast<NorlaAnnotBezier*>(tracker->GetFeedbackShapes().at(0));
    ASSERT_NE(first, nullptr);
    // Feedback shapes are in pasteboard coordinates, so the expected point goes through P; the
    // stored points further down are compared in spread coordinates.
    EXPECT_NEAR(first->GetPoints().front().x, P(left + 6, top + 6).x, 1e-9);
    EXPECT_NEAR(first->GetPoints().front().y, P(left + 6, top + 6).y, 1e-9);
    // The first move goes to left - 10, outside the spread, so clamping is needed after the start
    // as well. The last one reaches left + 260, top + 402, where the button is released.
    for (int i = 1; i <= 10; ++i)
        Move(left - 40 + 30 * i, top + 2 + 40 * i);
    Up(left + 260, top + 402);
    ASSERT_EQ(All().size(), 1u);
    const auto& points = dynamic_cast<NorlaAnnotBezier*>(All().front())->GetPoints();
    EXPECT_NEAR(points.front().x, left + 2, 1e-9);
    EXPECT_NEAR(points.front().y, top + 2, 1e-9);
    // Starts at 1 because the first point is the press itself, which may lie inside the margin.
    // The small tolerance allows for rounding in the transforms.
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        EXPECT_GE(points[i].x, left + 6 - 1e-9) << i;
        EXPECT_GE(points[i].y, top + 6 - 1e-9) << i;
        EXPECT_LE(points[i].x, spread.getRight() - 6 + 1e-9) << i;
        EXPECT_LE(points[i].y, spread.getBottom() - 6 + 1e-9) << i;
    }
}

TEST_F(AnnotTools, ClicksSelectAndShiftClicksToggle)
{
    NorlaAnnotTextShape* a = AddNote(20, 20, 80, 50);
    NorlaAnnotTextShape* b = AddNote(150, 20, 80, 50);
    UseTool(kAnnotSelectToolClass);
    struct Case
    {
        const char* what;
        bool shift;
        double x, y;
        std::vector<NorlaAnnotShape*> selected;
    };
    // The rows build on one another, each starting from the selection the row before left, so
    // their order matters.
    const std::vector<Case> cases = {
        {"click a", false, 60, 45, {a}},
        {"shift-click b adds it", true, 190, 45, {a, b}},
        {"shift-click a takes it out", true, 60, 45, {b}},
        {"click a alone", false, 60, 45, {a}},
        {"click empty space", false, 300, 300, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        host::SetKeyHeld(host::HeldKey::Shift, c.shift);
        // A press, one move on the spot and a release: with no distance covered it counts as a
        // click.
        Drag(c.x, c.y, c.x, c.y, 1);
        host::SetKeyHeld(host::HeldKey::Shift, false);
        auto selected = Selected(List());
        // Both sides are sorted by address, so only the members of the selection are compared and
        // not their stacking.
        std::sort(selected.begin(), selected.end());
        auto expected = c.selected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected, expected);
    }
    EXPECT_EQ(Bounds(a), juce::Rectangle<double>(20, 20, 80, 50)) << "clicks move nothing";
}

// The drag starts inside the second note, away from its edges, and goes 30 right and 40 down; the
// three selected notes must take the same step while the unselected one stays.
TEST_F(AnnotTools, DraggingOneOfThreeSelectedNotesMovesAllOnTopTouchedAndModified)
{
    NorlaAnnotTextShape* other = AddNote(300, 300, 40, 40);
    std::vector<NorlaAnnotTextShape*> notes = {AddNote(20, 20, 80, 50), AddNote(150, 20, 80, 50),
                                               AddNote(20, 120, 80, 50)};
    for (auto* note : notes)
        List().Select(note);
    // Without a note above them the three would already be topmost, and their rise to the top
    // could not be seen.
    AddNote(400, 400, 10, 10); // on top before the drag
    const int64_t before = notes[0]->GetModified();
    doc_->SetModified(false);
    UseTool(kAnnotSelectToolClass);
    Drag(180, 45, 210, 85);
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_TRUE(notes[i]->IsSelected()) << i;
        // Not strictly greater, because the times are in whole seconds and the test usually ends
        // within the same one.
        EXPECT_GE(notes[i]->GetModified(), before) << i;
    }
    EXPECT_EQ(Bounds(notes[0]), juce::Rectangle<double>(50, 60, 80, 50));
    EXPECT_EQ(Bounds(notes[1]), juce::Rectangle<double>(180, 60, 80, 50));
    EXPECT_EQ(Bounds(notes[2]), juce::Rectangle<double>(50, 160, 80, 50));
    EXPECT_EQ(Bounds(other), juce::Rectangle<double>(300, 300, 40, 40));
    const auto all = All();
    ASSERT_EQ(all.size(), 5u);
    // The moved notes end up last, which is topmost, and keep their order among themselves.
    EXPECT_EQ(std::vector<NorlaAnnotShape*>(all.end() - 3, all.end()),
              (std::vector<NorlaAnnotShape*>{notes[0], notes[1], notes[2]}));
    EXPECT_TRUE(doc_->IsModified());
}

TEST_F(AnnotTools, AHandleDragResizesOnlyThatNote)
{
    std::vector<NorlaAnnotTextShape*> notes = {AddNote(20, 20, 80, 50), AddNote(150, 20, 80, 50)};
    for (auto* note : notes)
        List().Select(note);
    UseTool(kAnnotSelectToolClass);
    // The note spans 150 to 230 across and 20 to 70 down, so the drag starts exactly on its
    // corner. Moving that by 30 both ways makes 80 by 50 into 110 by 80, and the first note keeps
    // its size although it is selected too.
    Drag(230, 70, 260, 100); // the bottom-right handle of the second
    EXPECT_EQ(Bounds(notes[0]), juce::Rectangle<double>(20, 20, 80, 50));
    EXPECT_EQ(Bounds(notes[1]), juce::Rectangle<double>(150, 20, 110, 80));
    EXPECT_EQ(view_.GetCursors().back(), 280);
}

TEST_F(AnnotTools, ARubberBandFromAnyCornerSelectsExactlyWhatItMeets)
{
    NorlaAnnotTextShape* a = AddNote(20, 20, 60, 40);
    NorlaAnnotTextShape* b = AddNote(120, 20, 60, 40);
    NorlaAnnotTextShape* c = AddNote(20, 200, 60, 40);
    UseTool(kAnnotSelectToolClass);
    struct Case
    {
        double x1, y1, x2, y2;
        std::vector<NorlaAnnotShape*> selected;
    };
    // Touching is enough: in the first two rows the band reaches 10 points into b, and in the
    // third it covers c only up to x 50 of 80. Notes a and b end at y 60, so bands starting at 70
    // miss them.
    const std::vector<Case> cases = {
        {10, 10, 130, 70, {a, b}}, // from the top-left
        {130, 10, 10, 70, {a, b}}, // from the top-right
        {50, 250, 10, 70, {c}},    // from the bottom-right, between the rows
        {10, 250, 100, 70, {c}},   // from the bottom-left
        {200, 300, 300, 400, {}},  // nothing
    };
    for (const Case& k : cases)
    {
        // No Shift is held, so a band replaces the selection of the row before, down to nothing in
        // the last row.
        Drag(k.x1, k.y1, k.x2, k.y2);
        auto selected = Selected(List());
        std::sort(selected.begin(), selected.end());
        auto expected = k.selected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected, expected) << k.x1 << "," << k.y1 << " to " << k.x2 << "," << k.y2;
        EXPECT_EQ(All().size(), 3u) << "the band is never stored";
    }
}

// A single note the user may not edit holds back the whole selection, the user's own included.
// Selecting is not editing, so it still works on the foreign note.
TEST_F(AnnotTools, ASelectionWithAnotherAuthorsNoteMovesNothingButStillSelects)
{
    NorlaAnnotTextShape* mine = AddNote(20, 20, 80, 50);
    NorlaAnnotTextShape* theirs = AddNote(150, 20, 80, 50, 99);
    List().Select(mine);
    List().Select(theirs);
    UseTool(kAnnotSelectToolClass);
    // Starts at the middle of the user's own note, so what stops the move is the other member of
    // the selection.
    Drag(60, 45, 90, 85);
    EXPECT_EQ(Bounds(mine), juce::Rectangle<double>(20, 20, 80, 50));
    EXPECT_EQ(Bounds(theirs), juce::Rectangle<double>(150, 20, 80, 50));
    // A click on the foreign note alone still selects it.
    Drag(190, 45, 220, 85);
    EXPECT_EQ(Selected(List()), std::vector<NorlaAnnotShape*>{theirs});
    EXPECT_EQ(Bounds(theirs), juce::Rectangle<double>(150, 20, 80, 50));
}

// The drag, author and numbers of the test before, with the privilege as the only difference. The
// note is not selected beforehand: one press both selects it and starts the move by 30 and 40.
TEST_F(AnnotToolsWithPrivilege, ThePrivilegeLetsAnotherAuthorsNoteMove)
{
    NorlaAnnotTextShape* theirs = AddNote(150, 20, 80, 50, 99);
    UseTool(kAnnotSelectToolClass);
    Drag(190, 45, 220, 85);
    EXPECT_EQ(Bounds(theirs), juce::Rectangle<double>(180, 60, 80, 50));
}

TEST_F(AnnotTools, AnAbortedMovePutsEveryShapeBackInItsListWhereItBegan)
{
    NorlaAnnotTextShape* a = AddNote(20, 20, 80, 50);
    NorlaAnnotTextShape* b = AddNote(150, 20, 80, 50);
    NorlaAnnotTextShape* c = AddNote(300, 300, 40, 40);
    List().Select(a);
    List().Select(b);
    UseTool(kAnnotSelectToolClass);
    Down(60, 45);
    for (int i = 1; i <= 5; ++i)
        Move(60 + 10 * i, 45 + 10 * i);
    // During the move the shapes are out of the list, so an abort has to put them back as well as
    // undo the distance; a shape forgotten there would be lost from the document.
    EXPECT_EQ(All(), std::vector<NorlaAnnotShape*>{c}) << "lifted while they move";
    view_.AbortTracking();
    auto all = All();
    // Sorted because the order after the return is not part of the promise; membership, places and
    // selection are.
    std::sort(all.begin(), all.end());
    std::vector<NorlaAnnotShape*> expected = {a, b, c};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    EXPECT_EQ(Bounds(a), juce::Rectangle<double>(20, 20, 80, 50));
    EXPECT_EQ(Bounds(b), juce::Rectangle<double>(150, 20, 80, 50));
    EXPECT_TRUE(a->IsSelected() && b->IsSelected() && !c->IsSelected());
    // The feedback goes with the drag, or it would stay painted over the view.
    EXPECT_TRUE(view_.GetSprites().empty());

    // An aborted note makes nothing.
    UseTool(kAnnotTextToolClass);
    Down(20, 300);
    Move(120, 380);
    view_.AbortTracking();
    EXPECT_EQ(All().size(), 3u);
}

// The view on the screen, its window losing the focus mid-drag (another window activated): the
// drag is aborted as by Escape.
TEST_F(AnnotTools, AWindowLosingTheFocusMidDragAbortsIt)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    // Only a component on the desktop has a window peer, and the focus loss below is sent through
    // that peer.
    view_.addToDesktop(0);
    view_.setVisible(true);
    // The assertion inside leaves only the lambda. It makes sure that the view has the focus to
    // lose, since otherwise the event would show nothing.
    const auto loseFocus = [this]
    {
        ASSERT_TRUE(view_.hasKeyboardFocus(false));
        view_.getPeer()->handleFocusLoss();
        EXPECT_FALSE(view_.IsTracking());
    };
    NorlaAnnotTextShape* a = AddNote(20, 20, 80, 50);
    List().Select(a);
    UseTool(kAnnotSelectToolClass);
    Down(60, 45);
    Move(90, 75);
    loseFocus();
    // The button is still let go after the abort. This late release must not finish the move a
    // second time.
    Up(90, 75);
    EXPECT_EQ(All(), std::vector<NorlaAnnotShape*>{a});
    EXPECT_EQ(Bounds(a), juce::Rectangle<double>(20, 20, 80, 50));
    EXPECT_TRUE(a->IsSelected());

    // The moves go well past the click limit, so nothing is made because of the abort and not
    // because the drag was too short.
    for (const uint32_t tool : {kAnnotSketchToolClass, kAnnotTextToolClass})
    {
        UseTool(tool);
        Down(20, 300);
        Move(60, 340);
        Move(120, 380);
        loseFocus();
        Up(120, 380);
        EXPECT_EQ(All().size(), 1u) << "an aborted sketch or note makes nothing";
    }
    // The view is a member of the fixture, so its window is taken down here, before the session
    // goes.
    view_.removeFromDesktop();
}

TEST_F(AnnotTools, BackspaceDeletesOnlyAnEditableSelection)
{
    NorlaAnnotTextShape* mine = AddNote(20, 20, 80, 50);
    NorlaAnnotTextShape* theirs = AddNote(150, 20, 80, 50, 99);
    UseTool(kAnnotSelectToolClass);
    List().Select(mine);
    List().Select(theirs);
    // The key counts as handled although nothing is deleted: with the select tool active Backspace
    // is taken even when a foreign note in the selection forbids it.
    EXPECT_TRUE(view_.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(All().size(), 2u);
    List().ClearSelection();
    List().Select(mine);
    EXPECT_TRUE(view_.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(All(), std::vector<NorlaAnnotShape*>{theirs});

    // With another tool Backspace is not the annotations'.
    List().Select(theirs);
    // Switching the tool clears the selection made just before, so the key below would find
    // nothing to delete even if it were taken.
    UseTool(kAnnotSketchToolClass);
    EXPECT_FALSE(view_.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_TRUE(All().size() == 1u && !theirs->IsSelected()) << "leaving the select tool deselects";
}

TEST_F(AnnotTools, TheCursorFollowsTheHandleUnderTheAnchor)
{
    NorlaAnnotTextShape* note = AddNote(100, 100, 80, 60);
    UseTool(kAnnotSelectToolClass);
    struct Case
    {
        double x, y;
        int cursor;
    };
    // The corners and side middles of a note spanning 100 to 180 by 100 to 160, then its centre.
    // Opposite handles share a number: 280 top-left and bottom-right, 279 the other two corners,
    // 277 top and bottom, 278 the sides; 309 is a move of the whole note.
    const std::vector<Case> cases = {{100, 100, 280}, {140, 100, 277}, {180, 100, 279},
                                     {100, 130, 278}, {180, 130, 278}, {100, 160, 279},
                                     {140, 160, 277}, {180, 160, 280}, {140, 130, 309}};
    for (const Case& c : cases)
    {
        Down(c.x, c.y);
        // A short move, so that the tracker is under way and has set its cursor when it is read.
        Move(c.x + 5, c.y + 5);
        ASSERT_FALSE(view_.GetCursors().empty());
        EXPECT_EQ(view_.GetCursors().back(), c.cursor) << c.x << "," << c.y;
        // Gives the note its old bounds back; without it the later rows would press beside the
        // handles they name.
        view_.AbortTracking();
        EXPECT_EQ(Bounds(note), juce::Rectangle<double>(100, 100, 80, 60));
    }
}

namespace
{
// Sets the variant in its constructor, so it is in force from the first cursor the tracker
// chooses.
class VariantSelectTracker : public AnnotSelectTracker
{
public:
    explicit VariantSelectTracker(host::HostObject* boss) : AnnotSelectTracker(boss) { SetCursorVariant(1); }
};
} // namespace

TEST_F(AnnotTools, TheCursorVariantAddsFiveThousand)
{
    // Before the press, so that the view's next select tracker is already the variant.
    MakeTrackersAs<VariantSelectTracker>(kAnnotSelectTrackerClass);
    AddNote(100, 100, 80, 60);
    UseTool(kAnnotSelectToolClass);
    Drag(100, 100, 90, 90);
    // Variant 1 adds 5000 to the plain number: 280 becomes 5280 for the corner, and 309 becomes
    // 5309 for the move below.
    EXPECT_EQ(view_.GetCursors().back(), 5280);
    Drag(140, 130, 150, 140);
    EXPECT_EQ(view_.GetCursors().back(), 5309);
}

// The press falls inside the existing note, so each tool would have something to do there. It must
// refuse at the press, and the move and release that follow then reach no tracker.
TEST_F(AnnotTools, WithDisplayOffNoToolTracks)
{
    Display().SetShowsAnnotations(false);
    AddNote(20, 20, 80, 50);
    for (uint32_t tool : {kAnnotTextToolClass, kAnnotSketchToolClass, kAnnotSelectToolClass})
    {
        UseTool(tool);
        Down(60, 45);
        EXPECT_FALSE(view_.IsTracking()) << std::hex << tool;
        Move(120, 120);
        Up(120, 120);
    }
    EXPECT_EQ(All().size(), 1u);
    EXPECT_EQ(Bounds(All().front()), juce::Rectangle<double>(20, 20, 80, 50));
}

// Activating a creating tool only marks a login as pending; the dialog waits until the pending
// login is checked. Until someone has logged in these tools refuse the press, as a new shape would
// have no author.
TEST_F(AnnotToolsLocal, WithoutALocalLoginCreatingToolsDoNotTrackAndACancelledLoginLeavesForTheTextTool)
{
    for (uint32_t tool : {kAnnotTextToolClass, kAnnotSketchToolClass})
    {
        UseTool(tool);
        EXPECT_TRUE(NorlaLocalLoginUtils::GetInstance().IsLoginPending());
        Down(60, 45);
        EXPECT_FALSE(view_.IsTracking()) << std::hex << tool;
        Up(120, 120);
    }
    EXPECT_TRUE(All().empty());
    // Queued first, since the dialog is run and answered inside the check.
    UI().QueueDialogAnswer(0);
    NorlaLocalLoginUtils::GetInstance().CheckPendingLogin();
    // Two tools asked for a login, but they share one pending request and so one dialog.
    EXPECT_EQ(UI().GetRecorded("dialog").size(), 1u);
    EXPECT_EQ(session_.GetApplication().GetActiveTool(), 0x1D010u);
    // Selecting needs no login.
    AddNote(20, 20, 80, 50, 0);
    UseTool(kAnnotSelectToolClass);
    Down(60, 45);
    EXPECT_TRUE(view_.IsTracking());
    Up(60, 45);
}

TEST_F(AnnotTools, TheSpriteAsksForRedrawByTheHostClock)
{
    NorlaAnnotShapeData data;
    AnnotSprite sprite(data);
    // An empty rectangle is turned inside out: it contains no point, and a minimum or maximum
    // taken with a real coordinate gives that coordinate.
    const AnnotSpriteRect empty = sprite.GetSpriteRect();
    constexpr double kMax = std::numeric_limits<double>::max();
    EXPECT_EQ(empty.left, kMax);
    EXPECT_EQ(empty.top, kMax);
    EXPECT_EQ(empty.right, -kMax);
    EXPECT_EQ(empty.bottom, -kMax);

    uint32_t now = 1000;
    // The sprite now reads the test's own clock, so the limits can be hit to the tick without
    // waiting.
    host::SystemUtils::SetTickSource([&] { return now; });
    sprite.SetPositions({10, 10}, {20, 20}, 1000);
    struct Case
    {
        juce::Point<double> point;
        int flags;
        uint32_t ticks;
        bool redraw;
    };
    // Bit 0x80 must be set for a redraw at all. A point 1e-7 away counts as moved and redraws at
    // once; 1e-9 away counts as still, and then more than 30 ticks must have passed since 1000, so
    // 1030 is too early and 1031 is enough.
    const std::vector<Case> cases = {
        {{30, 30}, 0, 1000, false},   // no redraw bit
        {{30, 30}, 0x80, 1000, true}, // moved from the first position
        {{10, 10 + 1e-7}, 0x80, 1000, true},
        {{10, 10 + 1e-9}, 0x80, 1100, true}, // at the first position, still long enough
        {{10, 10}, 0x80, 1030, false},       // still, not 30 ticks yet
        {{10, 10}, 0x80, 1031, true},
    };
    for (const Case& c : cases)
    {
        now = c.ticks;
        EXPECT_EQ(sprite.NeedsRedraw(c.point, c.flags), c.redraw) << c.point.toString() << " " << c.ticks;
    }
    // At the second position too it waits for nothing.
    sprite.SetPositions({10, 10}, {10, 10}, 1000);
    now = 5000;
    // 4000 ticks have gone by, far over the limit, yet with both positions at this point there is
    // nothing left to draw anew.
    EXPECT_FALSE(sprite.NeedsRedraw({10, 10}, 0x80));
    // The source refers to a local variable of this test, so it must be taken out before that
    // goes.
    host::SystemUtils::SetTickSource({});
}

TEST_F(AnnotTools, DragFeedbackIsDrawnByTheSpriteOverTheView)
{
    NorlaAnnotDefaultValues& defaults = NorlaAnnotDefaultValues::GetInstance();
    // Kept to be put back at the end, since the defaults are shared by the whole process.
    const uint32_t background = defaults.GetBackgroundColorPacked();
    // Opaque and not white, so that the note can be told from the page in the snapshot.
    defaults.SetBackgroundColor(0xFFFFFF99u, false);
    UseTool(kAnnotTextToolClass);
    Down(50, 60);
    Move(250, 200);
    // Read while the button is still down: the sprite exists only for the length of the drag.
    ASSERT_EQ(view_.GetSprites().size(), 1u);
    const juce::Rectangle<double> covered = view_.GetSprites().front()->GetSpriteBounds();
    const auto corner = view_.PasteboardToView(P(50, 60));
    const auto far = view_.PasteboardToView(P(250, 200));
    // Half a pixel of play for the rounding between pasteboard and view.
    EXPECT_TRUE(covered.expanded(0.5).contains(corner.toDouble())) << covered.toString();
    EXPECT_TRUE(covered.expanded(0.5).contains(far.toDouble())) << covered.toString();
    // The drag is 200 wide at zoom 1, and the area may go past it by 3 plus the line width on both
    // sides, so the view redraws little more than the note.
    EXPECT_LT(covered.getWidth(), 200.0 + 2 * (3 + defaults.GetLineWidth())) << "no more than the note";
    const juce::Image image = view_.createComponentSnapshot(view_.getLocalBounds(), true, 1.0f);
    const auto inside = view_.PasteboardToView(P(150, 130));
    EXPECT_NE(image.getPixelAt(static_cast<int>(inside.x), static_cast<int>(inside.y)), juce::Colours::white)
        << "the note's background over the page";
    Up(250, 200);
    EXPECT_TRUE(view_.GetSprites().empty());
    defaults.SetBackgroundColor(background, false);
}

// The three tools are of no category ('none') and of no host tool type; the select tool's key
// handler takes Backspace only as a key going down: its command and key-up events are the host
// handler's, which take nothing.
TEST_F(AnnotTools, ToolsHaveNoCategoryAndBackspaceDeletesOnlyOnKeyDown)
{
    // Made without a host object, which the two questions asked here do not need.
    const AnnotSelectTool select(nullptr);
    const AnnotSketchTool sketch(nullptr);
    const AnnotTextTool text(nullptr);
    for (const host::CTool* tool : std::initializer_list<const host::CTool*>{&select, &sketch, &text})
    {
        // The letters of 'none' packed one to a byte. The category is no tool type, so the same
        // value is refused when asked as a type.
        EXPECT_EQ(tool->GetToolCategory(), 0x6E6F6E65u);
        EXPECT_FALSE(tool->IsToolOfType(0x6E6F6E65u));
    }

    NorlaAnnotTextShape* note = AddNote(20, 20, 80, 50);
    List().Select(note);
    NorlaAnnotSelectEventHandler handler;
    const host::KeyEvent backspace{juce::KeyPress(juce::KeyPress::backspaceKey)};
    // The same event goes to the three handlers in turn, key down last, because that one removes
    // the note the others must leave alone.
    EXPECT_FALSE(handler.KeyCmd(backspace));
    EXPECT_FALSE(handler.KeyUp(backspace));
    EXPECT_EQ(All(), std::vector<NorlaAnnotShape*>{note});
    EXPECT_TRUE(handler.KeyDown(backspace));
    EXPECT_TRUE(All().empty());
}

// A tracker's flags are ORed into the host tracker's flag word and kept there.
TEST_F(AnnotTools, TrackingFlagsAccumulateInTheHostsFlagWord)
{
    OpenSketchTracker* tracker = nullptr;
    MakeTrackersAs(kAnnotSketchTrackerClass, &tracker);
    UseTool(kAnnotSketchToolClass);
    Down(50, 60);
    ASSERT_NE(tracker, nullptr);
    // The press may already have set flags of its own, so the result is compared with these kept
    // in.
    const uint16_t before = tracker->GetTrackingFlags();
    tracker->AddTrackingFlags(0x0001);
    tracker->AddTrackingFlags(0x8000);
    tracker->AddTrackingFlags(0x0001);
    // 0x0001 was given twice: ORed it stays one bit and makes 0x8001 with the other, where adding
    // would have made 0x8002.
    EXPECT_EQ(tracker->GetTrackingFlags(), before | 0x8001u);
    // The flags are read before this release, since the tracker pointer is not to be used once
    // tracking has ended.
    Up(50, 60);
}
