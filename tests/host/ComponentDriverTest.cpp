// The component driver acts on palettes and dialogs by component ID through JUCE's events.
#include "host/ui/ComponentDriver.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/ui/Palette.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/TableCellTexts.h"
#include "host/ui/XDisplay.h"
#include "tests/support/Pump.h"

#include <gtest/gtest.h>

using namespace host;

namespace
{
// A small panel: a button, a text field, a list and a combo box; every reaction is recorded.
class Panel : public juce::Component, private juce::ListBoxModel
{
public:
    Panel()
    {
        setComponentID("panel");
        button.setComponentID("go");
        button.onClick = [this] { events.push_back("click"); };
        field.setComponentID("name");
        field.onTextChange = [this] { events.push_back("text " + field.getText().toStdString()); };
        list.setComponentID("rows");
        list.setModel(this);
        list.setMultipleSelectionEnabled(true);
        combo.setComponentID("kind");
        combo.addItemList({"Page", "Story", "Image"}, 1);
        combo.onChange = [this] { events.push_back("kind " + combo.getText().toStdString()); };
        for (auto* c : std::initializer_list<juce::Component*>{&button, &field, &list, &combo})
            addAndMakeVisible(c);
        setSize(300, 300);
    }
    void resized() override
    {
        button.setBounds(10, 10, 80, 24);
        field.setBounds(10, 40, 200, 24);
        list.setBounds(10, 70, 200, 100);
        combo.setBounds(10, 180, 200, 24);
    }

    juce::TextButton button{"Go"};
    juce::TextEditor field;
    juce::ListBox list;
    juce::ComboBox combo;
    std::vector<std::string> events;

private:
    int getNumRows() override { return 5; }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
    void selectedRowsChanged(int) override { events.push_back("rows"); }
    juce::String getTooltipForRow(int row) override { return "row " + juce::String(row); }
    void listBoxItemClicked(int row, const juce::MouseEvent&) override
    {
        events.push_back("clicked " + std::to_string(row));
    }
};

class ComponentDriverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!IsDisplayAvailable())
            GTEST_SKIP() << "no X display";
        auto content = std::make_unique<Panel>();
        panel_ = content.get();
        palettes_.Create(L"Items", std::move(content)).Show();
    }

    PaletteManager palettes_;
    ComponentDriver driver_{palettes_};
    Panel* panel_ = nullptr;
};

// A person's click and typing, sent straight into a window's peer as the windowing system
// would deliver them.
void ClickLikeAPerson(juce::Component& target)
{
    auto* top = target.getTopLevelComponent();
    top->addToDesktop(0);
    auto* peer = top->getPeer();
    const auto at =
        peer->globalToLocal(target.localPointToGlobal(target.getLocalBounds().toFloat().getCentre()));
    for (auto mods : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                      juce::ModifierKeys()})
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods, 1.0f, 0.0f,
                               juce::Time::currentTimeMillis());
    ComponentDriver::DeliverPendingMessages();
    top->removeFromDesktop();
}

void TypeLikeAPerson(juce::Component& target, const juce::String& text)
{
    auto* top = target.getTopLevelComponent();
    top->addToDesktop(0);
    target.grabKeyboardFocus();
    for (auto c : text)
    {
        top->getPeer()->handleKeyPress(juce::KeyPress(0, {}, c));
        ComponentDriver::DeliverPendingMessages();
    }
    top->removeFromDesktop();
}
} // namespace

TEST_F(ComponentDriverTest, PressAndSetHaveTheEffectOfAClickAndOfTyping)
{
    driver_.Press("go");
    driver_.Set("name", "Portada");
    const auto driven = panel_->events;
    const auto drivenText = panel_->field.getText();

    Panel person;
    person.setVisible(true);
    ClickLikeAPerson(person.button);
    TypeLikeAPerson(person.field, "Portada");

    EXPECT_EQ(driven, person.events);
    EXPECT_EQ(drivenText, person.field.getText());
    ASSERT_FALSE(driven.empty());
    EXPECT_EQ(driven.front(), "click");
    EXPECT_EQ(driven.back(), "text Portada");
    // The off-screen palette is off-screen again.
    EXPECT_FALSE(panel_->isOnDesktop());
}

TEST_F(ComponentDriverTest, SetReplacesTheWholeTextAndADisabledComponentRefusesActs)
{
    panel_->field.setText("old text");
    driver_.Set("name", "new");
    EXPECT_EQ(panel_->field.getText(), "new");
    driver_.Set("name", "");
    EXPECT_EQ(panel_->field.getText(), "");

    panel_->button.setEnabled(false);
    EXPECT_THROW(driver_.Press("go"), HostError);
    EXPECT_THROW(driver_.Press("nothing"), HostError);
    EXPECT_THROW(driver_.Set("go", "x"), HostError);
    EXPECT_EQ(std::count(panel_->events.begin(), panel_->events.end(), "click"), 0);
}

TEST_F(ComponentDriverTest, SelectsRowsOfListsAndCombos)
{
    driver_.Select("rows", {1, 3});
    EXPECT_EQ(panel_->list.getNumSelectedRows(), 2);
    EXPECT_TRUE(panel_->list.isRowSelected(1) && panel_->list.isRowSelected(3));
    EXPECT_THROW(driver_.Select("rows", {7}), HostError);

    driver_.Select("kind", {2});
    EXPECT_EQ(panel_->combo.getText(), "Image");
    driver_.Set("kind", "Story");
    EXPECT_EQ(panel_->combo.getText(), "Story");
    EXPECT_THROW(driver_.Set("kind", "Video"), HostError);
}

// A panel that shows its rows in a list inside is selected in that list; a plain row (no
// component of the model's) is clicked where it is drawn.
TEST_F(ComponentDriverTest, SelectsTheListInsideAPanelAndClicksPlainRowsByTheirTip)
{
    driver_.Select("panel", {2});
    EXPECT_EQ(panel_->list.getSelectedRow(0), 2);
    panel_->events.clear();
    driver_.ClickListRow("rows", "row 3", {});
    EXPECT_TRUE(panel_->list.isRowSelected(3));
    EXPECT_NE(std::find(panel_->events.begin(), panel_->events.end(), "clicked 3"), panel_->events.end());
    EXPECT_THROW(driver_.ClickListRow("rows", "row 9", {}), HostError);
}

TEST_F(ComponentDriverTest, DumpsTheVisibleTreeWithIdsBoundsStatesAndValues)
{
    panel_->field.setText("abc");
    panel_->list.selectRow(2);
    panel_->combo.setVisible(false);
    const std::string dump = driver_.Dump("Items");
    EXPECT_EQ(dump.rfind("[Items]\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("  go juce::TextButton 10,10,80,24 enabled \"Go\"\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  name juce::TextEditor 10,40,200,24 enabled \"abc\"\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  rows juce::ListBox 10,70,200,100 enabled rows=[2]\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("kind"), std::string::npos) << dump;
    EXPECT_THROW(driver_.Dump("Nothing"), HostError);
    EXPECT_THROW(driver_.Dump("dialog"), HostError);
}

// Off until the focus that a short-lived window takes is handed back to the next act.
TEST_F(ComponentDriverTest, DISABLED_KeysGoToTheFocusedComponent)
{
    driver_.Click("name");
    driver_.Key({"x", "y", "backspace", "z"});
    EXPECT_EQ(panel_->field.getText(), "xz");
}

TEST(KeyFromDescription, NamesTheKeysAScriptTypes)
{
    struct Case
    {
        const char* description;
        int keyCode;
        juce::ModifierKeys modifiers;
        juce::juce_wchar typed;
    };
    const Case cases[] = {
        {"space", juce::KeyPress::spaceKey, {}, ' '},
        {"Space", juce::KeyPress::spaceKey, {}, ' '},
        {"spacebar", juce::KeyPress::spaceKey, {}, ' '},
        {"shift + space", juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0},
        {"x", 'X', {}, 'x'},
        {"H", 'H', {}, 'H'},
        {"backspace", juce::KeyPress::backspaceKey, {}, 0},
        {"ctrl + A", 'A', juce::ModifierKeys::ctrlModifier, 0},
    };
    for (const Case& c : cases)
    {
        const juce::KeyPress key = KeyFromDescription(c.description);
        EXPECT_EQ(key.getKeyCode(), c.keyCode) << c.description;
        EXPECT_EQ(key.getModifiers(), c.modifiers) << c.description;
        EXPECT_EQ(key.getTextCharacter(), c.typed) << c.description;
    }
    EXPECT_FALSE(KeyFromDescription("").isValid());
}

TEST_F(ComponentDriverTest, PopupChoosesAMenuItemByItsText)
{
    std::string chosen;
    panel_->button.onClick = nullptr;
    struct MenuOwner : juce::MouseListener
    {
        std::string* chosen;
        void mouseDown(const juce::MouseEvent& e) override
        {
            if (!e.mods.isPopupMenu())
                return;
            juce::PopupMenu menu;
            menu.addItem("Open", [this] { *chosen = "Open"; });
            menu.addSeparator();
            menu.addItem("Delete", [this] { *chosen = "Delete"; });
            menu.addItem(
                juce::PopupMenu::Item("Move").setEnabled(false).setAction([this] { *chosen = "Move"; }));
            menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(e.eventComponent));
        }
    } owner;
    owner.chosen = &chosen;
    panel_->button.addMouseListener(&owner, false);
    EXPECT_EQ(driver_.PopupItems("go"),
              (std::vector<std::pair<std::string, bool>>{{"Open", true}, {"Delete", true}, {"Move", false}}));
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    driver_.Popup("go", "Delete");
    EXPECT_EQ(chosen, "Delete");
    EXPECT_THROW(driver_.Popup("go", "Rename"), HostError);
    // A user cannot choose a disabled item either.
    try
    {
        driver_.Popup("go", "Move");
        ADD_FAILURE() << "a disabled item was chosen";
    }
    catch (const HostError& e)
    {
        EXPECT_NE(std::string(e.what()).find("has the item Move disabled"), std::string::npos) << e.what();
    }
    EXPECT_EQ(chosen, "Delete");
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    panel_->button.removeMouseListener(&owner);
}

// A row wider than its list (the table scrolls sideways) is right-clicked in the part the list
// shows, as a person does, not in its middle beyond the window's edge.
TEST_F(ComponentDriverTest, APopupOnARowWiderThanItsListClicksWhereTheRowIsShown)
{
    struct Wide : juce::Component, juce::TableListBoxModel
    {
        Wide()
        {
            table.setComponentID("wide");
            table.setModel(this);
            for (int column = 1; column <= 3; ++column)
                table.getHeader().addColumn("Column " + juce::String(column), column, 200);
            addAndMakeVisible(table);
            setSize(200, 120);
            table.setBounds(getLocalBounds());
        }
        int getNumRows() override { return 3; }
        void paintRowBackground(juce::Graphics&, int, int, int, bool) override {}
        void paintCell(juce::Graphics&, int, int, int, int, bool) override {}
        void cellClicked(int row, int column, const juce::MouseEvent& e) override
        {
            if (!e.mods.isPopupMenu())
                return;
            juce::PopupMenu menu;
            menu.addItem("Open", [this, row, column] { opened = {row, column}; });
            menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(e.eventComponent));
        }
        juce::TableListBox table;
        std::pair<int, int> opened{-1, -1};
    };
    auto content = std::make_unique<Wide>();
    Wide& wide = *content;
    palettes_.Create(L"Wide", std::move(content)).Show();
    wide.table.selectRow(1);

    driver_.Popup("wide", "Open");
    EXPECT_EQ(wide.opened, std::make_pair(1, 1));
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

// A session whose front end is the scripted one, as the runner's; dialogs need a display.
class LiveDialogs : public testing::Test
{
protected:
    LiveDialogs()
    {
        auto scripted = std::make_unique<ScriptedFrontEnd>();
        frontEnd = scripted.get();
        session.GetUserInterface().SetFrontEnd(std::move(scripted));
    }
    void SetUp() override
    {
        if (!IsDisplayAvailable())
            GTEST_SKIP() << "no X display";
    }

    Session session;
    ScopedExecutionContext context{session};
    ScriptedFrontEnd* frontEnd = nullptr;
};

TEST_F(LiveDialogs, ADialogThatAnActOpensIsDrivenWhileItIsModal)
{

    // The dialog's own button ends it; its text field is filled on the way.
    juce::Component dialog;
    juce::TextEditor field;
    field.setComponentID("title");
    juce::TextButton ok("OK");
    ok.setComponentID("ok");
    ok.onClick = [&] { dialog.getParentComponent()->exitModalState(5); };
    dialog.addAndMakeVisible(field);
    dialog.addAndMakeVisible(ok);
    dialog.setSize(200, 80);
    field.setBounds(0, 0, 200, 24);
    ok.setBounds(0, 40, 60, 24);

    auto opener = std::make_unique<juce::TextButton>("Open");
    opener->setComponentID("open");
    opener->setSize(80, 24);
    int result = -1;
    opener->onClick = [&] { result = session.GetUserInterface().RunModal(dialog, L"Title"); };
    session.GetPalettes().Create(L"P", std::move(opener)).Show();

    ComponentDriver driver(session.GetPalettes());
    std::string dumped;
    // The driving happens from inside the modal loop, as the runner's next script lines do.
    juce::Timer::callAfterDelay(1,
                                [&]
                                {
                                    EXPECT_EQ(frontEnd->CountLiveDialogs(), 1);
                                    dumped = driver.Dump("dialog");
                                    driver.Set("title", "Hello");
                                    // The palette is blocked while the dialog is modal.
                                    driver.Press("open");
                                    driver.Press("ok");
                                });
    {
        ScriptedFrontEnd::LiveDialogScope live(frontEnd);
        driver.Press("open");
    }
    EXPECT_EQ(result, 5);
    EXPECT_EQ(field.getText(), "Hello");
    EXPECT_NE(dumped.find("title juce::TextEditor"), std::string::npos) << dumped;
    EXPECT_EQ(frontEnd->CountLiveDialogs(), 0);
    // Without the scope, an unanswered dialog is cancelled at once, as before.
    EXPECT_EQ(session.GetUserInterface().RunModal(dialog, L"Again"), 0);
}

TEST_F(ComponentDriverTest, AFileChooserTakesAPathAndTellsItsListeners)
{
    struct Chooser : juce::Component, juce::FilenameComponentListener
    {
        Chooser()
        {
            file.setComponentID("chooser");
            file.addListener(this);
            addAndMakeVisible(file);
            setSize(300, 40);
            file.setBounds(getLocalBounds());
        }
        ~Chooser() override { file.removeListener(this); }
        void filenameComponentChanged(juce::FilenameComponent* changed) override
        {
            heard.push_back(changed->getCurrentFileText());
        }
        juce::FilenameComponent file{"chooser", {}, true, false, false, {}, {}, {}};
        std::vector<juce::String> heard;
    };
    auto content = std::make_unique<Chooser>();
    Chooser* chooser = content.get();
    palettes_.Create(L"Files", std::move(content)).Show();

    driver_.Set("chooser", "/tmp/some folder/shot.final.tif");
    EXPECT_EQ(chooser->heard, std::vector<juce::String>{"/tmp/some folder/shot.final.tif"});
    EXPECT_NE(driver_.Dump("Files").find("chooser juce::FilenameComponent"), std::string::npos)
        << driver_.Dump("Files");
    EXPECT_NE(driver_.Dump("Files").find("\"/tmp/some folder/shot.final.tif\""), std::string::npos);
}

TEST_F(ComponentDriverTest, ATableThatTellsItsCellsIsDumpedRowByRowInTheHeadersOrder)
{
    struct Names : juce::Component, juce::TableListBoxModel, TableCellTexts
    {
        Names()
        {
            table.setComponentID("names");
            table.setModel(this);
            table.getHeader().addColumn("Name", 1, 100);
            table.getHeader().addColumn("Owner", 2, 100);
            table.getHeader().addColumn("Hidden", 3, 100);
            table.getHeader().setColumnVisible(3, false);
            // The user dragged "Owner" before "Name".
            table.getHeader().moveColumn(2, 0);
            addAndMakeVisible(table);
            setSize(300, 120);
            table.setBounds(getLocalBounds());
        }
        int getNumRows() override { return 2; }
        void paintRowBackground(juce::Graphics&, int, int, int, bool) override {}
        void paintCell(juce::Graphics&, int, int, int, int, bool) override {}
        juce::String GetCellText(int row, int columnId) const override
        {
            static const char* const cells[2][3] = {{"diario", "ana", "x"}, {"say \"hi\"", "", "y"}};
            return cells[row][columnId - 1];
        }
        juce::TableListBox table;
    };
    palettes_.Create(L"Table", std::make_unique<Names>()).Show();

    const std::string dumped = driver_.Dump("Table");
    EXPECT_NE(dumped.find("\n    row 0 \"ana\" \"diario\"\n    row 1 \"\" \"say \\\"hi\\\"\"\n"),
              std::string::npos)
        << dumped;
    // A plain list tells no cells: no rows are listed for it.
    EXPECT_EQ(driver_.Dump("Items").find(" row "), std::string::npos) << driver_.Dump("Items");
}

// A dialog opened by a button of another dialog: the outer dialog holds a window for the click
// while the inner one runs. When that window is brought to the front (the X server gives it the
// focus), JUCE brings the modal components to the front; the inner one must not be left without
// a window, or the two bring each other to the front without end.
TEST_F(LiveDialogs, ADialogOpenedFromADialogSurvivesTheOuterWindowComingToTheFront)
{

    juce::Component inner, outer;
    juce::TextButton innerOk("OK"), outerOk("OK"), openInner("Open");
    innerOk.setComponentID("innerOk");
    outerOk.setComponentID("outerOk");
    openInner.setComponentID("openInner");
    innerOk.onClick = [&] { inner.getParentComponent()->exitModalState(7); };
    outerOk.onClick = [&] { outer.getParentComponent()->exitModalState(3); };
    inner.addAndMakeVisible(innerOk);
    inner.setSize(120, 40);
    innerOk.setBounds(0, 0, 60, 24);
    outer.addAndMakeVisible(openInner);
    outer.addAndMakeVisible(outerOk);
    outer.setSize(200, 40);
    openInner.setBounds(0, 0, 60, 24);
    outerOk.setBounds(100, 0, 60, 24);
    int innerResult = -1, outerResult = -1;
    openInner.onClick = [&]
    {
        ScriptedFrontEnd::LiveDialogScope live(frontEnd);
        innerResult = session.GetUserInterface().RunModal(inner, L"Inner");
    };

    auto opener = std::make_unique<juce::TextButton>("Open");
    opener->setComponentID("open");
    opener->setSize(80, 24);
    opener->onClick = [&] { outerResult = session.GetUserInterface().RunModal(outer, L"Outer"); };
    session.GetPalettes().Create(L"P", std::move(opener)).Show();

    ComponentDriver driver(session.GetPalettes());
    juce::Timer::callAfterDelay(1, [&] { driver.Press("openInner"); });
    juce::Timer::callAfterDelay(20,
                                [&]
                                {
                                    EXPECT_EQ(frontEnd->CountLiveDialogs(), 2);
                                    if (auto* peer = outer.getTopLevelComponent()->getPeer())
                                        peer->handleBroughtToFront();
                                    driver.Press("innerOk");
                                });
    juce::Timer::callAfterDelay(40, [&] { driver.Press("outerOk"); });
    {
        ScriptedFrontEnd::LiveDialogScope live(frontEnd);
        driver.Press("open");
    }
    EXPECT_EQ(innerResult, 7);
    EXPECT_EQ(outerResult, 3);
    EXPECT_EQ(frontEnd->CountLiveDialogs(), 0);
}

namespace
{
// A row of a list that drags what it shows, as the asset palette's rows do: past a few pixels of
// the press it asks whether the pointer is still over the row, and only then starts the drag.
class DraggedRow : public juce::Component
{
public:
    DraggedRow() { setComponentID("row"); }
    void mouseDrag(const juce::MouseEvent& event) override
    {
        if (asked_ || event.getDistanceFromDragStart() < 4)
            return;
        asked_ = true;
        const auto pointer =
            juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        if (getScreenBounds().contains(pointer))
            container_.startDragging("row", this,
                                     juce::ScaledImage(juce::Image(juce::Image::ARGB, 1, 1, true)), true,
                                     nullptr, &event.source);
    }
    void mouseDown(const juce::MouseEvent&) override { asked_ = false; }
    bool Dragging() const { return container_.isDragAndDropActive(); }

private:
    juce::DragAndDropContainer container_;
    bool asked_ = false;
};

class DropArea : public juce::Component, public juce::DragAndDropTarget
{
public:
    bool isInterestedInDragSource(const SourceDetails&) override { return true; }
    void itemDropped(const SourceDetails& details) override { drops.push_back(details.localPosition); }
    std::vector<juce::Point<int>> drops;
};

// A host window's content as a headless run has it: no window until an act gives it one; a view
// below a menu bar, a row of a docked palette at the top right.
class HostContent : public juce::Component
{
public:
    HostContent()
    {
        addAndMakeVisible(view);
        addAndMakeVisible(row);
        setSize(900, 700);
        view.setBounds(0, 52, 640, 648);
        row.setBounds(640, 80, 260, 20);
        for (int i = 0; i < 4; ++i)
        {
            spots[i].setComponentID("spot" + juce::String(i));
            spots[i].setInterceptsMouseClicks(false, false);
            view.addAndMakeVisible(spots[i]);
        }
    }
    DropArea view;
    DraggedRow row;
    juce::Component spots[4];
};
} // namespace

// The drag source decides on the first move past its threshold: the drag starts there, over the
// row, wherever it goes then, near the row or across the whole view.
TEST_F(ComponentDriverTest, ADragStartsOverWhatWasPressedAndReachesTheFarEndOfTheView)
{
    HostContent content;
    content.setVisible(true);
    driver_.AddWindow("window", &content);
    const juce::Point<int> places[] = {{560, 40}, {300, 300}, {200, 500}, {20, 630}};
    for (int i = 0; i < 4; ++i)
        content.spots[i].setBounds(juce::Rectangle<int>(10, 10).withCentre(places[i]));
    for (int i = 0; i < 4; ++i)
    {
        content.view.drops.clear();
        driver_.Drag("row", "spot" + std::to_string(i));
        ASSERT_EQ(content.view.drops.size(), 1u) << "spot " << i;
        EXPECT_EQ(content.view.drops[0], places[i]);
        // The dropped image fades out before the next drag.
        ASSERT_TRUE(PumpUntil([&] { return !content.row.Dragging(); }));
    }
    EXPECT_FALSE(content.isOnDesktop());
    driver_.RemoveWindow(&content);
}

namespace
{
// Two buttons that log their clicks under the palette's name.
class Buttons : public juce::Component
{
public:
    Buttons(const std::string& palette, std::vector<std::string>& log)
    {
        for (auto* button : {&apply, &save})
        {
            const std::string id = palette + (button == &apply ? ".apply" : ".save");
            button->setComponentID(id);
            button->onClick = [&log, id] { log.push_back(id); };
            addAndMakeVisible(button);
        }
        setSize(200, 60);
        apply.setBounds(10, 10, 80, 24);
        save.setBounds(100, 10, 80, 24);
    }
    juce::TextButton apply{"Apply"}, save{"Save"};
};
} // namespace

// Floating palettes in windows of their own, one over the other, as they pile up on a screen
// without a window manager: a press acts on the component named, whichever window was in front.
TEST(FloatingPalettes, APressActsOnTheNamedComponentOfACoveredWindow)
{
    if (!IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    std::vector<std::string> log;
    PaletteManager palettes;
    palettes.SetWindowsAllowed(true);
    ComponentDriver driver(palettes);
    for (const char* name : {"a", "b", "c"})
    {
        Palette& palette =
            palettes.Create(juce::String(name).toWideCharPointer(), std::make_unique<Buttons>(name, log));
        palette.Show();
        // "b" halfway over "a", "c" right over "b".
        palette.GetWindow()->setTopLeftPosition(name[0] == 'a' ? 0 : 60, 0);
    }
    for (const char* id : {"a.apply", "a.save", "b.apply", "b.save", "c.save", "a.save", "b.apply"})
    {
        log.clear();
        driver.Press(id);
        EXPECT_EQ(log, std::vector<std::string>{id});
    }

    // A modal window in front of the button stays in front: the press is refused, not given to it.
    juce::Component modal;
    modal.setName("Dialog");
    modal.setBounds(0, 0, 400, 200);
    modal.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    modal.setVisible(true);
    modal.enterModalState(false);
    log.clear();
    try
    {
        driver.Press("a.apply");
        ADD_FAILURE() << "pressed through the dialog";
    }
    catch (const HostError& e)
    {
        EXPECT_EQ(std::string(e.what()), "a.apply is covered by Dialog");
    }
    EXPECT_TRUE(log.empty());
    modal.exitModalState(0);
    ComponentDriver::DeliverPendingMessages();
}

namespace
{
juce::Component* Combo(const std::string& id)
{
    auto* combo = new juce::ComboBox;
    combo->setComponentID(id);
    combo->addItemList({"Page", "Story"}, 1);
    combo->setSize(200, 24);
    return combo;
}
} // namespace

// The same ID in two shown palettes: a bare ID is refused with the places it has; "PALETTE/ID"
// names the one meant.
TEST_F(ComponentDriverTest, AnIdInTwoPalettesIsNamedWithItsPalette)
{
    auto* assets = static_cast<juce::ComboBox*>(Combo("Queries"));
    auto* content = static_cast<juce::ComboBox*>(Combo("Queries"));
    palettes_.Create(L"Assets", std::unique_ptr<juce::Component>(assets)).Show();
    palettes_.Create(L"Content", std::unique_ptr<juce::Component>(content)).Show();
    try
    {
        driver_.Set("Queries", "Story");
        ADD_FAILURE() << "took one of the two";
    }
    catch (const HostError& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "Queries is in more than one place: name the one meant (Assets/Queries, Content/Queries)");
    }
    EXPECT_EQ(assets->getText(), "");
    EXPECT_EQ(content->getText(), "");

    driver_.Set("Content/Queries", "Story");
    EXPECT_EQ(content->getText(), "Story");
    EXPECT_EQ(assets->getText(), "");
    EXPECT_EQ(driver_.Find("Assets/Queries"), assets);
    EXPECT_EQ(driver_.Find("Items/go"), &panel_->button);
    EXPECT_EQ(driver_.Find("Items/Queries"), nullptr);
    // A word before the slash that names no root is part of the ID.
    EXPECT_EQ(driver_.Find("Nothing/Queries"), nullptr);
    palettes_.Find(L"Assets")->Hide();
    EXPECT_THROW(driver_.Find("Assets/Queries"), HostError) << "not shown";
    EXPECT_EQ(driver_.Find("Queries"), content) << "one place left";

    // Docked, a palette is inside the window too: still one place.
    juce::Component window;
    window.setSize(400, 300);
    window.setVisible(true);
    driver_.AddWindow("window", &window);
    palettes_.Find(L"Content")->Dock(window);
    EXPECT_EQ(driver_.Find("Queries"), content);
    EXPECT_EQ(driver_.Find("window/Queries"), content);
    palettes_.Find(L"Content")->Float();
    driver_.RemoveWindow(&window);
}

// While a dialog is up only it takes the user's acts: a bare ID that it holds is its own, though
// a palette holds the same ID.
TEST_F(LiveDialogs, ABareIdThatTheDialogHoldsIsTheDialogs)
{
    juce::Component dialog;
    juce::TextButton ok("OK");
    ok.setComponentID("ok");
    ok.onClick = [&] { dialog.getParentComponent()->exitModalState(4); };
    dialog.addAndMakeVisible(ok);
    dialog.setSize(100, 40);
    ok.setBounds(0, 0, 60, 24);

    struct Opener : juce::Component
    {
        juce::TextButton open{"Open"}, ok{"OK"};
        bool okPressed = false;
    };
    auto content = std::make_unique<Opener>();
    Opener* opener = content.get();
    int result = -1;
    opener->open.setComponentID("open");
    opener->open.onClick = [&] { result = session.GetUserInterface().RunModal(dialog, L"Title"); };
    opener->ok.setComponentID("ok");
    opener->ok.onClick = [opener] { opener->okPressed = true; };
    opener->addAndMakeVisible(opener->open);
    opener->addAndMakeVisible(opener->ok);
    opener->setSize(200, 40);
    opener->open.setBounds(0, 0, 80, 24);
    opener->ok.setBounds(100, 0, 80, 24);
    session.GetPalettes().Create(L"P", std::move(content)).Show();

    ComponentDriver driver(session.GetPalettes());
    juce::Timer::callAfterDelay(1, [&] { driver.Press("ok"); });
    {
        ScriptedFrontEnd::LiveDialogScope live(frontEnd);
        driver.Press("open");
    }
    EXPECT_EQ(result, 4);
    EXPECT_FALSE(opener->okPressed);
    driver.Press("ok");
    EXPECT_TRUE(opener->okPressed);
}
