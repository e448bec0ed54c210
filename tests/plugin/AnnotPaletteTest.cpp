// The annotation palette on its real components: its edit states for what is selected, the
// information labels, the defaults edited with nothing selected, the colour dialog (Ok, Cancel,
// a closed window), edits applied to the shapes with their area drawn again, and shapes that
// leave their list dropped from the palette.
#include "tests/plugin/AnnotToolsFixture.h"

#include "commonVrell/annotations/NorlaAnnotDefaultValues.h"
#include "plugin/views/TarvoAnnotPanel.h"
#include "ui/annotations/NorlaColourSelectorDialog.h"

#include "common/annotations/NorlaAnnotBezier.h"

namespace
{
// Drives a panel the test owns through its content component, without the host opening it. As a
// member of the derived class the panel is destroyed before the base fixture takes the services
// and the plug-in down.
class AnnotPalette : public AnnotToolsFixture
{
protected:
    AnnotPalette() { panel_.setSize(400, 300); }

    // Throws when the id is unknown or belongs to a component of another type, so a renamed
    // control fails the test with its id instead of a null access.
    template <class T>
    T& Child(const char* id)
    {
        auto* found = dynamic_cast<T*>(panel_.GetContent().findChildWithID(id));
        if (found == nullptr)
            throw std::runtime_error(std::string("no ") + id);
        return *found;
    }
    juce::String Label(const char* id) { return Child<juce::Label>(id).getText(); }
    // A click on the button, as its listener hears it.
    void Press(const char* id) { panel_.GetContent().buttonClicked(&Child<juce::TextButton>(id)); }
    bool Enabled(const char* id) { return panel_.GetContent().findChildWithID(id)->isEnabled(); }
    // The author id is the session's user, which makes this a curve the user may edit; note 99 in
    // the first test shows the other case.
    NorlaAnnotBezier* AddCurve()
    {
        auto* curve = new NorlaAnnotBezier(10, 10);
        curve->AddPoint(60, 80);
        curve->SetAuthor(kUser, L"ana", L"");
        curve->SetSpreadUID(static_cast<int32_t>(Spread()));
        List().Add(curve);
        return curve;
    }
    // The colour dialog answers with the result and, for Ok, the colour.
    void AnswerColourDialog(int result, juce::Colour colour = {})
    {
        // The runner is called later, when a button is pressed, so it holds its own copies of
        // result and colour. It sets the colour for a cancelled dialog too: a test can then show
        // that the palette ignores a colour that was picked but not confirmed.
        panel_.GetContent().SetDialogRunner(
            [=, this](NorlaColourSelectorDialog& dialog)
            {
                ++dialogs_;
                dialog.SetColour(colour);
                return result;
            });
    }

    TarvoAnnotPanel panel_;
    int dialogs_ = 0;
};
} // namespace

TEST_F(AnnotPalette, TheEditStateFollowsWhatIsShown)
{
    NorlaAnnotTextShape* note = AddNote(20, 20, 80, 50);
    NorlaAnnotTextShape* foreign = AddNote(150, 20, 80, 50, 99);
    NorlaAnnotBezier* curve = AddCurve();
    note->SetText(L"Hola");
    struct Case
    {
        const char* what;
        std::vector<NorlaAnnotShape*> shapes;
        int state;
        bool editable, line, noteOnly;
    };
    // With nothing shown the line and note controls stay enabled, because they then edit the
    // defaults, but the text editor is read-only as there is no note to take the text. A curve
    // switches off the controls only a note has; several shapes or a foreign one switch off the
    // lot.
    const std::vector<Case> cases = {
        {"none", {}, 0, false, true, true},
        {"a note", {note}, 1, true, true, true},
        {"a curve", {curve}, 2, false, true, false},
        {"several", {note, curve}, 3, false, false, false},
        {"a foreign note", {foreign}, 4, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        panel_.SetShapes(c.shapes, false);
        EXPECT_EQ(panel_.GetContent().GetEditState(), c.state);
        EXPECT_EQ(Child<juce::TextEditor>("noteText").isReadOnly(), !c.editable);
        EXPECT_EQ(Enabled("lineColourButton"), c.line);
        EXPECT_EQ(Enabled("lineWidth"), c.line);
        EXPECT_EQ(Enabled("backgroundButton"), c.noteOnly);
        EXPECT_EQ(Enabled("textColourButton"), c.noteOnly);
        EXPECT_EQ(Enabled("textSize"), c.noteOnly);
    }
    panel_.SetShapes({note}, false);
    EXPECT_EQ(Child<juce::TextEditor>("noteText").getText(), "Hola");
    panel_.SetShapes({curve}, false);
    EXPECT_EQ(Child<juce::TextEditor>("noteText").getText(), "") << "a curve empties the editor";
    // With several shapes no single author or time applies, so the labels keep their headings
    // alone.
    panel_.SetShapes({note, curve}, false);
    EXPECT_EQ(Label("CreatedBy"), "Created by:");
    EXPECT_EQ(Label("CreatedOn"), "Creation:");
    EXPECT_EQ(Label("ModifiedOn"), "Modification:");
}

TEST_F(AnnotPalette, OneShapeShowsItsAuthorAndTimes)
{
    NorlaAnnotTextShape* note = AddNote(20, 20, 80, 50);
    // Replaces the author name AddNote gave, so the label checked below must come from the shape.
    note->SetAuthor(kUser, L"ana", L"");
    panel_.SetShapes({note}, false);
    // The shape keeps seconds and juce::Time takes milliseconds. The same text serves for the
    // modification, as AddNote touches the note once when it makes it.
    const juce::String when = juce::Time(note->GetCreated() * 1000).formatted("%d/%m/%Y at %H:%M");
    EXPECT_EQ(Label("CreatedBy"), "Created by: ana");
    EXPECT_EQ(Label("CreatedOn"), "Creation: " + when);
    EXPECT_EQ(Label("ModifiedOn"), "Modification: " + when);
    // Had the formatting given an empty text on both sides, the label checks above would still
    // agree; this shows that there is a time in it.
    EXPECT_TRUE(when.contains(" at ")) << when;
}

TEST_F(AnnotPalette, WithNothingShownTheControlsEditAndSaveTheDefaults)
{
    NorlaAnnotDefaultValues& defaults = NorlaAnnotDefaultValues::GetInstance();
    // The defaults are one instance for the whole process, so the old values are taken here and
    // put back at the end for the tests that follow.
    const double width = defaults.GetLineWidth();
    const uint32_t line = defaults.GetLineColorPacked();
    panel_.SetShapes({}, false);
    // A synchronous notification runs the slider's listener before setValue returns, so the result
    // can be checked on the next line.
    Child<juce::Slider>("lineWidth").setValue(7.0, juce::sendNotificationSync);
    EXPECT_EQ(defaults.GetLineWidth(), 7.0);
    // Packed as alpha, red, green, blue: alpha 0x80 and full red. A half-clear colour shows that
    // the alpha is carried along as well.
    AnswerColourDialog(NorlaColourSelectorDialog::kChosen, juce::Colour(0x80FF0000u));
    Press("lineColourButton");
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(defaults.GetLineColorPacked(), 0x80FF0000u);
    EXPECT_EQ(panel_.GetContent().GetLineColour(), juce::Colour(0x80FF0000u));
    // Saved: a fresh load gives them back.
    defaults.Load();
    // Load has replaced the values in memory, so an edit that had not been stored would show the
    // old numbers here.
    EXPECT_EQ(defaults.GetLineWidth(), 7.0);
    EXPECT_EQ(defaults.GetLineColorPacked(), 0x80FF0000u);
    defaults.SetLineWidth(width, true);
    defaults.SetLineColor(line, true);
}

TEST_F(AnnotPalette, CancelAndAClosedDialogChangeNothing)
{
    NorlaAnnotTextShape* note = AddNote(20, 20, 80, 50);
    note->SetColor(0, 0, 1, 1);
    panel_.SetShapes({note}, false);
    // Only kChosen may apply a colour. The 0 stands for the closed window, and on both passes the
    // dialog holds red while the note is blue.
    for (int result : {NorlaColourSelectorDialog::kCancelled, 0})
    {
        AnswerColourDialog(result, juce::Colours::red);
        Press("lineColourButton");
        EXPECT_EQ(note->GetColor(), (NorlaAnnotColor{0, 0, 1, 1})) << result;
    }
    // Two dialogs did run; without this count the unchanged colour would prove nothing.
    EXPECT_EQ(dialogs_, 2);
    // The counter-case on the same note: with Ok the colour arrives, 0xFF00FF00 turning into the
    // fractions 0, 1, 0 and alpha 1.
    AnswerColourDialog(NorlaColourSelectorDialog::kChosen, juce::Colour(0xFF00FF00u));
    Press("backgroundButton");
    EXPECT_EQ(note->GetBackgroundColor(), (NorlaAnnotColor{0, 1, 0, 1}));
}

TEST_F(AnnotPalette, AColourWithHalfAlphaShowsAlpha127)
{
    // 0.5 * 255 is 127.5, which is cut to 127 (0x7F); rounding up would give 128.
    EXPECT_EQ(NorlaAnnotMainComp::ToColour(1.0, 0.5, 0.0, 0.5).getAlpha(), 127);
    NorlaAnnotTextShape* note = AddNote(20, 20, 80, 50);
    note->SetColor(1, 0, 0, 0.5);
    panel_.SetShapes({note}, false);
    EXPECT_EQ(panel_.GetContent().GetLineColour().getARGB(), 0x7FFF0000u);
}

TEST_F(AnnotPalette, EditsChangeTheShownShapesTouchAndRedrawThem)
{
    NorlaAnnotTextShape* note = AddNote(20, 20, 80, 50);
    note->SetLineWidth(1);
    panel_.SetShapes({note}, false);
    // Making and showing the note may already have marked the document and recorded areas. Both
    // are cleared so that what is checked comes from the slider alone.
    doc_->SetModified(false);
    view_.ClearRecords();
    Child<juce::Slider>("lineWidth").setValue(20.0, juce::sendNotificationSync);
    EXPECT_EQ(note->GetLineWidth(), 20.0);
    EXPECT_TRUE(doc_->IsModified());
    // The area before and after the change are both drawn again.
    const auto& areas = view_.GetInvalidations();
    ASSERT_GE(areas.size(), 2u);
    // The first area was taken with line width 1 and the last with 20, so it must be the narrower
    // one; drawing only the new area would leave traces whenever a shape shrinks.
    EXPECT_LT(areas.front().getWidth(), areas.back().getWidth());
    Child<juce::Slider>("textSize").setValue(30.0, juce::sendNotificationSync);
    EXPECT_EQ(note->GetFontSize(), 30.0);
    // The text editor reports a change through the message queue, unlike the sliders above, so the
    // test has to pump messages until the note has the text.
    Child<juce::TextEditor>("noteText").setText("Nuevo", true);
    EXPECT_TRUE(PumpUntil([&] { return note->GetText() == L"Nuevo"; }));
}

// The palette holds plain pointers to the shapes, so it must let go of them when they leave the
// list, or its next edit would write to a deleted shape. Both ways out are tried: deleting the
// selection, and clearing the document with a shape that was not selected.
TEST_F(AnnotPalette, ShapesThatLeaveTheirListAreDroppedAtOnce)
{
    NorlaAnnotTextShape* a = AddNote(20, 20, 80, 50);
    NorlaAnnotTextShape* b = AddNote(150, 20, 80, 50);
    List().Select(a);
    List().Select(b);
    panel_.SetShapes({a, b}, false);
    NorlaAnnotDoc(*doc_).DeleteSelected();
    EXPECT_TRUE(panel_.GetShapes().empty());
    EXPECT_EQ(panel_.GetContent().GetEditState(), 0);

    NorlaAnnotTextShape* c = AddNote(20, 200, 80, 50);
    panel_.SetShapes({c}, false);
    NorlaAnnotDoc(*doc_).ClearAll();
    EXPECT_TRUE(panel_.GetShapes().empty());
    // Edits now reach nothing that is gone.
    Child<juce::Slider>("lineWidth").setValue(9.0, juce::sendNotificationSync);
}

TEST_F(AnnotPalette, ThePanelIsAtLeast390By250AndFindable)
{
    // Constructing the panel is enough to make it the instance others find.
    EXPECT_EQ(TarvoAnnotPanel::GetInstance(), &panel_);
    // The two sides are limited apart from each other: 100 grows to 390 across and to 250 down,
    // while a size above both limits is left as it is.
    EXPECT_EQ(panel_.ConstrainSize({100, 100}), juce::Point<int>(390, 250));
    EXPECT_EQ(panel_.ConstrainSize({500, 400}), juce::Point<int>(500, 400));
}

// Docked the palette gets the dock's width only; floating at least 390 x 250. At each size every
// control lies wholly inside the palette and none covers another.
TEST_F(AnnotPalette, EveryControlIsInViewDockedAndFloating)
{
    // The first size is narrower than the floating minimum. setBounds does not go through
    // ConstrainSize, so the content really gets 260 across, as the assertion below makes sure.
    for (const juce::Rectangle<int> size :
         {juce::Rectangle<int>(260, 330), juce::Rectangle<int>(390, 250), juce::Rectangle<int>(600, 400)})
    {
        SCOPED_TRACE(size.toString());
        panel_.setBounds(size);
        NorlaAnnotMainComp& content = panel_.GetContent();
        ASSERT_EQ(content.getLocalBounds(), size);
        std::vector<juce::Component*> shown;
        for (juce::Component* child : content.getChildren())
            if (child->isVisible())
                shown.push_back(child);
        // Keeps the loops from passing on an empty or half-built palette.
        ASSERT_GE(shown.size(), 16u);
        for (std::size_t i = 0; i < shown.size(); ++i)
        {
            const juce::Rectangle<int> bounds = shown[i]->getBounds();
            const juce::String name = shown[i]->getComponentID() + " " + shown[i]->getName();
            EXPECT_FALSE(bounds.isEmpty()) << name;
            EXPECT_TRUE(size.contains(bounds)) << name << " at " << bounds.toString();
            // Starting at i + 1 compares a pair once, 120 pairs for 16 controls. Controls that
            // merely share an edge do not intersect.
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(bounds.intersects(shown[j]->getBounds()))
                    << name << " covers " << shown[j]->getComponentID() << " " << shown[j]->getName();
        }
    }
}

TEST(ColourDialog, ShowsTheColourAndReportsOkAndCancel)
{
    // The dialog stands alone here, with no host session and no palette.
    NorlaColourSelectorDialog dialog(juce::Colour(0x7F102030u));
    EXPECT_EQ(dialog.GetColour(), 0x7F102030u);
    EXPECT_EQ(dialog.getWidth(), 300);
    EXPECT_EQ(dialog.getHeight(), 400);
    // Stands in as the dialog's owner. A button only reports its result to the owner and leaves
    // the dialog usable, so Ok and Cancel can be pressed in turn on the same one and are recorded
    // in that order.
    struct Recorder : NorlaDialogManager
    {
        std::vector<int> results;
        void OnDialogResult(int result) override { results.push_back(result); }
    } recorder;
    dialog.SetOwner(&recorder);
    dialog.buttonClicked(dynamic_cast<juce::Button*>(dialog.findChildWithID("colourOk")));
    dialog.buttonClicked(dynamic_cast<juce::Button*>(dialog.findChildWithID("colourCancel")));
    EXPECT_EQ(recorder.results,
              (std::vector<int>{NorlaColourSelectorDialog::kChosen, NorlaColourSelectorDialog::kCancelled}));
}
