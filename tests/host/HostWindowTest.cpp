// The host window's own parts: the questions File > Close asks about an edited document and File >
// Save about a refusal with a way out, as real alert windows; the alert of a save it refuses; the
// palettes' state kept from one run to the next; and the keyboard focus a driven act leaves on a
// component off the screen, which must not end in JUCE's assertion log.
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/ui/ComponentDriver.h"
#include "host/ui/InteractiveFrontEnd.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/XDisplay.h"
#include "runner/HostWindowContent.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Once the alert is up: its picture into the gallery, its buttons' texts, then a click on the
// button with that text, as a user gives it.
struct AlertAnswerer
{
    std::string picture;
    juce::String answer;
    juce::StringArray buttons;
    // What happens while the alert is up, before it is answered (an order of the idle task, say).
    std::function<void()> meanwhile = {};

    void Arm()
    {
        juce::MessageManager::callAsync(
            [this]
            {
                auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
                if (alert == nullptr)
                    return Arm();
                SnapshotToGallery(*alert, picture);
                if (meanwhile)
                    meanwhile();
                juce::Button* chosen = nullptr;
                for (auto* child : alert->getChildren())
                    if (auto* button = dynamic_cast<juce::Button*>(child))
                    {
                        buttons.add(button->getButtonText());
                        if (button->getButtonText() == answer)
                            chosen = button;
                    }
                if (chosen != nullptr)
                    chosen->triggerClick();
                else
                    alert->exitModalState(0);
            });
    }
};
} // namespace

TEST(HostWindow, ClosingAnEditedDocumentAsksSaveDontSaveOrCancelInARealAlert)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    host::Session session;
    host::ScopedExecutionContext context(session);
    session.GetUserInterface().SetFrontEnd(std::make_unique<host::InteractiveFrontEnd>());
    HostWindowContent window(session, [] {});
    host::Document& doc = session.GetApplication().NewDocument(L"Nota", 1);
    doc.SetModified(true);

    AlertAnswerer cancel{"host/save-changes-question", "Cancel", {}};
    cancel.Arm();
    window.InvokeFileMenu(L"File:Close");
    EXPECT_EQ(cancel.buttons, (juce::StringArray{"Save", "Don't Save", "Cancel"}));
    ASSERT_TRUE(session.GetApplication().IsOpen(&doc));
    EXPECT_TRUE(doc.IsModified());

    AlertAnswerer discard{"host/save-changes-question-again", "Don't Save", {}};
    discard.Arm();
    window.InvokeFileMenu(L"File:Close");
    EXPECT_TRUE(session.GetApplication().GetDocuments().empty());
    EXPECT_THROW(window.InvokeFileMenu(L"File:Close"), host::HostError) << "nothing left to close";
}

// A save refused with a way out asks whether to take it, in a real alert: Cancel (its default)
// leaves the document unsaved and the way out untaken; the way out chosen is taken and the save
// goes through.
TEST(HostWindow, ASaveRefusedWithAWayOutAsksAndSavesOnceItIsTaken)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    TempFolder folder("refused-save");
    host::Session session;
    host::ScopedExecutionContext context(session);
    session.GetUserInterface().SetFrontEnd(std::make_unique<host::InteractiveFrontEnd>());
    HostWindowContent window(session, [] {});
    host::Application& app = session.GetApplication();
    host::Document& doc = app.NewDocument(L"Nota", 1);
    app.SaveDocumentAs(doc, juce::File((folder / "nota.tdoc").string()));
    int taken = 0;
    const int refusing =
        app.GetResponders().Add(host::DocumentSignal::BeforeSave,
                                [&](const host::SignalData&)
                                {
                                    if (taken == 0)
                                        throw host::RefusalWithWayOut(
                                            "Cannot save nota.tdoc: the content of entity 12 was changed on "
                                            "disk while it was open. To save, take entity 12 from disk: this "
                                            "host's unsaved changes to entity 12 are dropped",
                                            L"Take entity 12 from disk", [&] { ++taken; });
                                });
    doc.SetModified(true);

    AlertAnswerer cancel{"host/save-refused-question", "Cancel", {}};
    cancel.Arm();
    window.InvokeFileMenu(L"File:Save");
    EXPECT_EQ(cancel.buttons, (juce::StringArray{"Take entity 12 from disk", "Cancel"}));
    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(doc.IsModified()) << "not saved";

    AlertAnswerer take{"host/save-refused-question-taken", "Take entity 12 from disk", {}};
    take.Arm();
    window.InvokeFileMenu(L"File:Save");
    EXPECT_EQ(taken, 1);
    EXPECT_FALSE(doc.IsModified()) << "saved once the way out was taken";
    app.GetResponders().Remove(refusing);
}

// While the question of a refused save is up, other work may bring another document to the front
// or close the one asked about: the way out taken saves the document asked about, and only while
// it is open.
TEST(HostWindow, AQuestionAboutARefusedSaveKeepsToItsDocument)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    struct Case
    {
        const char* what;
        bool closed; // the document asked about is closed meanwhile, else another comes to the front
    };
    for (const Case& c : {Case{"another document in front", false}, Case{"the document closed", true}})
    {
        SCOPED_TRACE(c.what);
        TempFolder folder("refused-save-front");
        host::Session session;
        host::ScopedExecutionContext context(session);
        session.GetUserInterface().SetFrontEnd(std::make_unique<host::InteractiveFrontEnd>());
        HostWindowContent window(session, [] {});
        host::Application& app = session.GetApplication();
        host::Document& doc = app.NewDocument(L"Nota", 1);
        app.SaveDocumentAs(doc, juce::File((folder / "nota.tdoc").string()));
        host::Document& other = app.NewDocument(L"Otra", 1);
        app.SaveDocumentAs(other, juce::File((folder / "otra.tdoc").string()));
        app.SetFrontDocument(&doc);
        int taken = 0;
        std::vector<std::wstring> saved;
        const int refusing =
            app.GetResponders().Add(host::DocumentSignal::BeforeSave,
                                    [&](const host::SignalData& data)
                                    {
                                        if (taken == 0)
                                            throw host::RefusalWithWayOut(
                                                "Cannot save nota.tdoc: the content of entity 12 was changed",
                                                L"Take entity 12 from disk", [&] { ++taken; });
                                        saved.push_back(data.document->GetName());
                                    });
        doc.SetModified(true);
        other.SetModified(true);

        AlertAnswerer take{"host/save-refused-question-meanwhile", "Take entity 12 from disk", {}};
        take.meanwhile = [&] { c.closed ? app.CloseDocument(doc) : app.SetFrontDocument(&other); };
        take.Arm();
        window.InvokeFileMenu(L"File:Save");
        EXPECT_EQ(saved, c.closed ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"nota"});
        EXPECT_EQ(taken, c.closed ? 0 : 1);
        EXPECT_TRUE(other.IsModified()) << "the document in front was not asked about";
        app.GetResponders().Remove(refusing);
        app.CloseAll();
    }
}

// The document File > Close asks about is closed by other work while the question is up: the
// answer Save saves nothing and closes nothing more.
TEST(HostWindow, ADocumentClosedWhileItsCloseQuestionIsUpIsNotSaved)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    TempFolder folder("closed-meanwhile");
    host::Session session;
    host::ScopedExecutionContext context(session);
    session.GetUserInterface().SetFrontEnd(std::make_unique<host::InteractiveFrontEnd>());
    HostWindowContent window(session, [] {});
    host::Application& app = session.GetApplication();
    host::Document& doc = app.NewDocument(L"Nota", 1);
    app.SaveDocumentAs(doc, juce::File((folder / "nota.tdoc").string()));
    host::Document& other = app.NewDocument(L"Otra", 1);
    app.SetFrontDocument(&doc);
    int saves = 0;
    const int counting =
        app.GetResponders().Add(host::DocumentSignal::BeforeSave, [&](const host::SignalData&) { ++saves; });
    doc.SetModified(true);

    AlertAnswerer save{"host/close-question-meanwhile", "Save", {}};
    save.meanwhile = [&] { app.CloseDocument(doc); };
    save.Arm();
    window.InvokeFileMenu(L"File:Close");
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(app.GetDocuments(), std::vector<host::Document*>{&other});
    app.GetResponders().Remove(counting);
    app.CloseAll();
}

// A save the host refuses, from File > Save or from the question of File > Close: its alert names
// the document's path as it is, also where it is not ASCII.
TEST(HostWindow, ARefusedSavesAlertNamesThePathAsItIs)
{
    struct Case
    {
        const char* what;
        const wchar_t* item;
        std::vector<int> answers;
    };
    const std::vector<Case> cases = {
        {"File > Save", L"File:Save", {}},
        {"File > Close, answered Save", L"File:Close", {1}},
    };
    TempFolder folder("refused");
    const auto file = folder / "p\xC3\xA1ginas" / "Nota.tdoc";
    std::filesystem::create_directories(file.parent_path());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        host::Session session;
        host::ScopedExecutionContext context(session);
        auto scripted = std::make_unique<host::ScriptedFrontEnd>();
        host::ScriptedFrontEnd& ui = *scripted;
        session.GetUserInterface().SetFrontEnd(std::move(scripted));
        HostWindowContent window(session, [] {});
        host::Document& doc = session.GetApplication().NewDocument(L"Nota", 1);
        session.GetApplication().SaveDocumentAs(doc, juce::File(juce::CharPointer_UTF8(file.c_str())));
        doc.SetObjectName(doc.GetSpreads().front(), L"Portada");
        // Another program puts a file of its own in the document's place.
        std::filesystem::remove(file);
        WriteWholeFile(file, "otro");

        for (const int answer : c.answers)
            ui.QueueAlertAnswer(answer);
        window.InvokeFileMenu(c.item);
        const auto alerts = ui.GetRecorded("alert");
        ASSERT_FALSE(alerts.empty());
        EXPECT_EQ(alerts.back().text.rfind(
                      L"Cannot save " + folder.Path().wstring() + L"/p\xE1ginas/Nota.tdoc: ", 0),
                  0u)
            << juce::String(alerts.back().text.c_str());
        session.GetApplication().CloseAll();
        std::filesystem::remove(file);
    }
}

TEST(HostWindow, PalettesKeepTheirStateInAFileAndGetItBack)
{
    TempFolder folder("palettes");
    const auto file = folder / "tarvo-host" / "Palettes.xml";
    const auto make = [](host::PaletteManager& palettes)
    {
        for (const wchar_t* name : {L"Assets", L"Content", L"TextInfo", L"Import"})
            palettes.Create(name, std::make_unique<juce::Label>("", "x"));
    };
    juce::Component dock;
    {
        host::PaletteManager palettes;
        palettes.SetDock(&dock);
        make(palettes);
        palettes.Find(L"TextInfo")->Dock(dock);
        palettes.Find(L"Assets")->Dock(dock);
        palettes.Find(L"Assets")->Show();
        palettes.Find(L"Content")->Show();
        palettes.Find(L"TextInfo")->Show();
        palettes.SaveState(file);
        palettes.SetDock(nullptr);
    }
    juce::Component nextDock;
    host::PaletteManager palettes;
    palettes.SetDock(&nextDock);
    make(palettes);
    palettes.Find(L"Import")->Show();
    palettes.RestoreState(file);
    std::vector<std::string> state;
    for (host::Palette* palette : palettes.GetPalettes())
        state.push_back(juce::String(palette->GetName().c_str()).toStdString() +
                        (palette->IsShown() ? " shown" : " hidden") + (palette->IsDocked() ? " docked" : ""));
    EXPECT_EQ(state, (std::vector<std::string>{"Assets shown docked", "Content shown", "Import hidden",
                                               "TextInfo shown docked"}));
    // In the dock's order of the day before.
    ASSERT_EQ(nextDock.getNumChildComponents(), 2);
    EXPECT_EQ(nextDock.getChildComponent(0), &palettes.Find(L"TextInfo")->GetContent());

    // A file that is not the palettes' state changes nothing.
    WriteWholeFile(file, "<OTHER/>");
    palettes.Find(L"Import")->Show();
    palettes.RestoreState(file);
    palettes.RestoreState(folder / "missing.xml");
    EXPECT_TRUE(palettes.Find(L"Import")->IsShown());
    palettes.RemoveAll();
}

namespace
{
// What JUCE writes to its log (its failed assertions among it) while the object lives.
class JuceLog final : public juce::Logger
{
public:
    JuceLog() : previous_(juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger(this); }
    ~JuceLog() override { juce::Logger::setCurrentLogger(previous_); }
    JuceLog(const JuceLog&) = delete;
    JuceLog& operator=(const JuceLog&) = delete;

    juce::StringArray lines;

private:
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::Logger* previous_;
};

// A palette's panel: a tab that holds a field and a button, which take the keyboard focus when
// clicked. The tabs hide their pages as they go, as the plug-in's tabbed panels do.
struct FocusPanel final : juce::Component
{
    FocusPanel()
    {
        field.setComponentID("field");
        button.setComponentID("button");
        page.addAndMakeVisible(field);
        page.addAndMakeVisible(button);
        field.setBounds(10, 10, 180, 24);
        button.setBounds(10, 50, 80, 24);
        tabs.addTab("Filter", juce::Colours::grey, &page, false);
        addAndMakeVisible(tabs);
        setSize(220, 140);
    }
    ~FocusPanel() override { tabs.clearTabs(); }
    void resized() override { tabs.setBounds(getLocalBounds()); }

    juce::Component page;
    juce::TextEditor field;
    juce::TextButton button{"Press"};
    juce::TabbedComponent tabs{juce::TabbedButtonBar::TabsAtTop};
};
} // namespace

// Headless, the palettes and the window's content are off the screen; a driven click leaves the
// focus on what it clicked, for the next act. Hiding or removing the palette then hands no focus
// to a component off the screen.
TEST(HostWindow, TheFocusADrivenActLeavesOffScreenGoesWithoutAnAssertion)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    struct Case
    {
        const char* what;
        bool docked;
        const char* clicked;
        std::function<void(host::Session&)> act;
    };
    const auto palette = [](host::Session& session) -> host::Palette&
    { return *session.GetPalettes().Find(L"Focus"); };
    const std::vector<Case> cases = {
        {"a docked palette hidden", true, "button", [&](host::Session& s) { palette(s).Hide(); }},
        {"a docked palette's field, the palette hidden", true, "field",
         [&](host::Session& s) { palette(s).Hide(); }},
        {"a palette removed", false, "button", [](host::Session& s) { s.GetPalettes().Remove(L"Focus"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        host::Session session;
        host::ScopedExecutionContext context(session);
        auto window = std::make_unique<HostWindowContent>(session, [] {});
        window->setVisible(true);
        host::Palette& made = session.GetPalettes().Create(L"Focus", std::make_unique<FocusPanel>());
        if (c.docked)
            made.Dock(*session.GetPalettes().GetDock());
        made.Show();
        {
            host::ComponentDriver driver(session.GetPalettes());
            driver.AddWindow("window", window.get());
            driver.Click(c.clicked);
        }
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE(focused, nullptr);
        ASSERT_EQ(focused->getComponentID(), juce::String(c.clicked));
        ASSERT_FALSE(focused->isShowing());
        JuceLog log;
        c.act(session);
        EXPECT_EQ(log.lines.joinIntoString("\n"), "");
        window.reset();
        session.GetPalettes().RemoveAll();
    }
}
