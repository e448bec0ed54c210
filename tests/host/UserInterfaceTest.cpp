/*
 * Checks the host's user interface through two front ends: one answers alerts, dialogs and file
 * choosers from queues, the other opens a real alert window. In the session tests a request goes
 * through the session's user interface to the scripted front end, while a listener is told its
 * text, so answers, records and told texts can be compared. Parts that need real windows are
 * skipped without an X display.
 */
#include "host/kernel/Session.h"
#include "host/ui/InteractiveFrontEnd.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/XDisplay.h"

#include <gtest/gtest.h>

using namespace host;

namespace
{
// A session whose front end is scripted; every text it tells its listener is kept as "kind:text".
struct ScriptedSession
{
    ScriptedSession()
    {
        // The raw pointer is taken before the move, because the session's interface owns the front
        // end from then on.
        auto scripted = std::make_unique<ScriptedFrontEnd>();
        ui = scripted.get();
        session.GetUserInterface().SetFrontEnd(std::move(scripted));
        // The listener holds this, so the struct must stay at one address while the session can
        // still call it.
        session.GetUserInterface().SetTextListener(
            [this](const std::string& kind, const std::wstring& text)
            { told.push_back(kind + ":" + juce::String(text.c_str()).toStdString()); });
    }

    Session session;
    // Declared after the session, so it is built once the session exists and destroyed before it;
    // the static CAlert calls name no session.
    ScopedExecutionContext context{session};
    ScriptedFrontEnd* ui = nullptr;
    std::vector<std::string> told;
};
} // namespace

TEST(ScriptedFrontEnd, AnswersFromTheQueueRecordsEveryTextAndFallsBackToDefaults)
{
    ScriptedSession scripted;
    Session& session = scripted.session;
    ScriptedFrontEnd& ui = *scripted.ui;
    const std::vector<std::string>& told = scripted.told;

    // One answer of each kind is queued and each kind is then asked for twice: the first request
    // takes the queued answer, the second gets the default, which is button 1 for these alerts, 0
    // for a dialog and no file for a chooser.
    ui.QueueAlertAnswer(2);
    ui.QueueDialogAnswer(
        [](juce::Component& c)
        {
            c.setName("filled");
            return 7;
        });
    ui.QueueFileAnswer(juce::File("/tmp/chosen.tdoc"));

    EXPECT_EQ(CAlert::ModalAlert(L"Merge?", {L"Yes", L"No"}, 1, AlertIcon::Question, L"Tarvo"), 2);
    EXPECT_EQ(CAlert::ModalAlert(L"Again?", {L"Yes", L"No"}, 1, AlertIcon::Question, L"Tarvo"), 1);
    juce::Component dialog;
    EXPECT_EQ(session.GetUserInterface().RunModal(dialog, L"Properties"), 7);
    EXPECT_EQ(dialog.getName(), "filled");
    EXPECT_EQ(session.GetUserInterface().RunModal(dialog, L"Second"), 0);
    EXPECT_EQ(session.GetUserInterface().ChooseFile({FileRequest::Mode::Open, L"Open", {}, L"*.tdoc"}),
              juce::File("/tmp/chosen.tdoc"));
    EXPECT_FALSE(
        session.GetUserInterface().ChooseFile({FileRequest::Mode::Save, L"Save", {}, {}}).has_value());
    {
        // The bar tells its title when built and its text at SetPosition; its end tells nothing,
        // as the expected list goes straight on to the startup alert.
        ProgressBar bar(L"Checking in", 3);
        bar.SetPosition(1, L"Uploading page 1");
    }
    CAlert::StartupErrorAlert(L"XML failed");

    const auto alerts = ui.GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0].text, L"Merge?");
    EXPECT_TRUE(alerts[0].queued);
    EXPECT_FALSE(alerts[1].queued);
    EXPECT_EQ(alerts[2].buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(alerts[2].icon, AlertIcon::Error);
    EXPECT_EQ(ui.CountPendingAnswers(), 0u);
    const std::vector<std::string> expectedTold = {
        "alert:Tarvo: Merge?", "alert:Tarvo: Again?", "dialog:Properties",    "dialog:Second",
        "file:Open",           "file:Save",           "progress:Checking in", "progress:Uploading page 1",
        "alert:XML failed"};
    EXPECT_EQ(told, expectedTold);
    EXPECT_FALSE(session.GetUserInterface().IsModalRunning());
}

TEST(InteractiveFrontEnd, ShowsARealAlertWindowAndReturnsTheButtonPressed)
{
    if (!IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    InteractiveFrontEnd ui;
    bool seen = false;
    // Once the alert is up, press its second button as a user would.
    std::function<void()> press = [&]
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        auto* alert = dynamic_cast<juce::AlertWindow*>(modal);
        if (alert == nullptr)
        {
            // The alert is not modal yet, so try again at a later message; the posted copy refers
            // to press, which is still alive because Alert has not returned.
            juce::MessageManager::callAsync(press);
            return;
        }
        seen = alert->isOnDesktop() && alert->getName() == "Tarvo";
        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child);
                button != nullptr && button->getButtonText() == "No")
                button->triggerClick();
    };
    // Posted before Alert, which blocks until a button is pressed: the message runs inside its
    // modal loop.
    juce::MessageManager::callAsync(press);
    const int answer = ui.Alert({L"Tarvo", L"Replace the file?", {L"Yes", L"No"}, 1, AlertIcon::Question});
    EXPECT_TRUE(seen);
    // Buttons count from 1 and the default is 1, so 2 shows that the press was what answered.
    EXPECT_EQ(answer, 2);
}

TEST(Palettes, HoldTheirComponentInAWindowOnlyWhenWindowsAreAllowed)
{
    PaletteManager palettes;
    auto content = std::make_unique<juce::Label>("content", "Items");
    juce::Component* raw = content.get();
    Palette& offScreen = palettes.Create(L"Items", std::move(content));
    offScreen.Show();
    EXPECT_EQ(offScreen.GetWindow(), nullptr);
    EXPECT_EQ(&offScreen.GetContent(), raw);
    EXPECT_FALSE(raw->isOnDesktop());
    // Show gives the content a size even without a window, which the snapshot needs.
    EXPECT_GT(raw->getWidth(), 0);
    // Rendered without a display.
    const juce::Image snapshot = raw->createComponentSnapshot(raw->getLocalBounds());
    EXPECT_EQ(snapshot.getWidth(), raw->getWidth());

    if (!IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    palettes.SetWindowsAllowed(true);
    Palette& windowed = palettes.Create(L"Content", std::make_unique<juce::Label>("c", "Content"));
    windowed.Show();
    ASSERT_NE(windowed.GetWindow(), nullptr);
    EXPECT_TRUE(windowed.GetWindow()->isOnDesktop());
    EXPECT_EQ(windowed.GetWindow()->getContentComponent(), &windowed.GetContent());
    windowed.Hide();
    // Hide keeps the window object and only makes it invisible.
    EXPECT_FALSE(windowed.GetWindow()->isVisible());
    palettes.Remove(L"Content");
    EXPECT_EQ(palettes.Find(L"Content"), nullptr);
}

TEST(ScriptedFrontEnd, KeepsOnlyTheNewestRecordsOfALongRun)
{
    ScriptedFrontEnd ui;
    const size_t total = ScriptedFrontEnd::kMaxRecorded + 500;
    for (size_t i = 0; i < total; ++i)
        ui.ProgressChanged(1, 0, L"line " + std::to_wstring(i));
    ASSERT_EQ(ui.GetRecorded().size(), ScriptedFrontEnd::kMaxRecorded);
    EXPECT_EQ(ui.GetRecorded().front().text, L"line 500");
    EXPECT_EQ(ui.GetRecorded().back().text, L"line " + std::to_wstring(total - 1));
}

TEST(ScriptedFrontEnd, AnswersAChooserOfSeveralFilesWithEveryQueuedFileInOrder)
{
    ScriptedSession scripted;
    Session& session = scripted.session;
    ScriptedFrontEnd& ui = *scripted.ui;
    const std::vector<std::string>& told = scripted.told;
    const std::vector<juce::File> three{juce::File("/tmp/b.indl"), juce::File("/tmp/a.indl"),
                                        juce::File("/tmp/c.indl")};
    ui.QueueFileAnswer(three);
    // An empty list is still a queued answer: it is recorded as queued with answer 0, whereas the
    // fourth request finds the queue empty and is recorded as not queued.
    ui.QueueFileAnswer(std::vector<juce::File>{});
    ui.QueueFileAnswer(three);
    const FileRequest request{FileRequest::Mode::Open, L"Import", {}, L"*.indl"};

    EXPECT_EQ(session.GetUserInterface().ChooseFilesToOpen(request), three);
    EXPECT_TRUE(session.GetUserInterface().ChooseFilesToOpen(request).empty()) << "an empty answer cancels";
    // A chooser of one file takes the first of several.
    EXPECT_EQ(session.GetUserInterface().ChooseFile(request), juce::File("/tmp/b.indl"));
    EXPECT_TRUE(session.GetUserInterface().ChooseFilesToOpen(request).empty()) << "nothing queued: cancelled";

    const auto files = ui.GetRecorded("file");
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].text, L"/tmp/b.indl\n/tmp/a.indl\n/tmp/c.indl");
    // The answer says that files were chosen, not how many: three files give 1.
    EXPECT_EQ(files[0].answer, 1);
    EXPECT_TRUE(files[1].queued);
    EXPECT_EQ(files[1].answer, 0);
    EXPECT_FALSE(files[3].queued);
    EXPECT_EQ(told, (std::vector<std::string>{"file:Import", "file:Import", "file:Import", "file:Import"}));
    EXPECT_FALSE(session.GetUserInterface().IsModalRunning());
}
