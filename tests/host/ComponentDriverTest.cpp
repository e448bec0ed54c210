// The component driver acts on palettes and dialogs by component ID through JUCE's events.
#include "host/ui/ComponentDriver.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/ui/Palette.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/TableCellTexts.h"
#include "host/ui/XDisplay.h"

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
            menu.addItem("Delete", [this] { *chosen = "Delete"; });
            menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(e.eventComponent));
        }
    } owner;
    owner.chosen = &chosen;
    panel_->button.addMouseListener(&owner, false);
    driver_.Popup("go", "Delete");
    EXPECT_EQ(chosen, "Delete");
    EXPECT_THROW(driver_.Popup("go", "Rename"), HostError);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    panel_->button.removeMouseListener(&owner);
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
