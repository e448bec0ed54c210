// The host's side of the plug-ins' menus: resource strings naming items, the host's own page
// action and Undo, and the script commands that set the tool, the text selection and the UI scaling and
// wait for a document.
#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostEditActions.h"
#include "host/kernel/HostPageActions.h"
#include "host/kernel/PlugInResources.h"
#include "host/kernel/Session.h"
#include "host/model/PageItems.h"
#include "host/text/TextStories.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "runner/RunnerScript.h"
#include "session/TarvoSession.h"

#include <gtest/gtest.h>

// Runs the host's menu actions and script commands, each test on a session of its own. An action
// is registered with one function that does it and one that answers its state; GetState gives the
// name and enabled flag, and DoAction says whether the action was done. The page and undo tests
// ask first without a document, then open one through the application and ask again. The script
// test parses short texts into RunnerScript objects and advances them with RunUntilIdle, changing
// the session between calls.
TEST(MenuHost, ResourceStringsNameTheItemsTheirStatesName)
{
    const auto resources = host::PlugInResources::Parse(
        R"(<PlugInResources name="X" id="0x5"><String key="k.hide" text="Hide Marks"/></PlugInResources>)");
    ASSERT_EQ(resources.strings.size(), 1u);
    host::Session session;
    // Parsing only yields key and text pairs; the session's actions know them once they are added
    // here.
    for (const auto& [key, text] : resources.strings)
        session.GetActions().AddString(key, text);
    session.GetActions().Register(
        {7, L"Marks", L"T:Marks"}, [] {},
        [] {
            // The name in a state is looked up as a string key and takes the place of the
            // registered name: "k.hide" gives "Hide Marks", not "Marks".
            return host::ActionState{true, false, L"k.hide"};
        });
    session.GetActions().Register(
        {8, L"Other", L"T:Other"}, [] {},
        [] {
            return host::ActionState{true, false, L"k.unknown"};
        });
    EXPECT_EQ(session.GetActions().GetState(7).name, L"Hide Marks");
    EXPECT_EQ(session.GetActions().GetState(8).name, L"k.unknown") << "an unknown key shows itself";
}

TEST(MenuHost, InsertPagesNeedsAFrontDocumentAndAddsAPageLikeTheLast)
{
    host::Session session;
    host::ScopedExecutionContext context(session);
    EXPECT_FALSE(session.GetActions().GetState(host::kInsertPagesAction).enabled);
    // A disabled action is refused with false, without an exception.
    EXPECT_FALSE(session.GetActions().DoAction(host::kInsertPagesAction));
    // The size differs in width and height, so a new page with the two swapped would be noticed.
    // Two pages become three.
    host::Document& doc = session.GetApplication().NewDocument(L"A", 2, 400.0, 600.0);
    ASSERT_TRUE(session.GetActions().DoAction(host::kInsertPagesAction));
    const auto pages = doc.GetAllPages();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(doc.GetBounds(pages.back()).getWidth(), 400.0);
    EXPECT_EQ(doc.GetBounds(pages.back()).getHeight(), 600.0);
    EXPECT_EQ(doc.GetAppliedMaster(pages.back()), doc.GetAppliedMaster(pages.front()));
}

TEST(MenuHost, UndoTakesBackTheFrontDocumentsLastStepAndNamesIt)
{
    host::Session session;
    host::ScopedExecutionContext context(session);
    EXPECT_FALSE(session.GetActions().GetState(host::kUndoAction).enabled) << "no document";
    host::Document& doc = session.GetApplication().NewDocument(L"A", 1);
    const host::UID frame = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(), {0, 0, 50, 50},
                                            host::FrameContent::Graphic);
    host::PageItems::SetAltText(doc, frame, L"Puerto", 1);
    // Clearing the history makes "Puerto" the starting text: it stays in the frame, but no undo
    // step leads back before it.
    doc.GetUndoManager().clearUndoHistory();
    EXPECT_FALSE(session.GetActions().GetState(host::kUndoAction).enabled) << "nothing to undo";
    EXPECT_FALSE(session.GetActions().DoAction(host::kUndoAction));

    host::PageItems::SetAltText(doc, frame, L"Muelle", 0);
    {
        // The sequence ends with this block, so the rename is a finished step named "Rename"
        // before the undo action is asked for its name.
        host::CommandSequence sequence(doc, "Rename");
        doc.SetObjectName(frame, L"Foto");
    }
    EXPECT_EQ(session.GetActions().GetState(host::kUndoAction).name, L"Undo Rename");
    ASSERT_TRUE(session.GetActions().DoAction(host::kUndoAction));
    EXPECT_EQ(doc.GetObjectName(frame), L"");
    EXPECT_EQ(host::PageItems::GetAltText(doc, frame), L"Muelle") << "one step at a time";
    // The text change was made outside a sequence in this test and still forms a step of its own,
    // under the name "Alt Text".
    EXPECT_EQ(session.GetActions().GetState(host::kUndoAction).name, L"Undo Alt Text");
    ASSERT_TRUE(session.GetActions().DoAction(host::kUndoAction));
    EXPECT_EQ(host::PageItems::GetAltText(doc, frame), L"Puerto");
    EXPECT_FALSE(session.GetActions().GetState(host::kUndoAction).enabled);
}

TEST(MenuHost, ScriptsSetTheToolTheTextSelectionAndTheScalingAndWaitForADocument)
{
    host::Session session;
    host::ScopedExecutionContext context(session);
    auto scripted = std::make_unique<host::ScriptedFrontEnd>();
    // The front end is moved into the session below, so the plain pointer is taken first; the
    // script context needs it.
    host::ScriptedFrontEnd* ui = scripted.get();
    session.GetUserInterface().SetFrontEnd(std::move(scripted));
    tarvo::session::TarvoSession tarvo(tarvo::session::SessionSettings::Default());
    RunnerScript::Context c{session, tarvo, ui};
    long ticks = 0;

    // The wait holds back the lines after it: neither the tool nor the scaling is set until a
    // document is open.
    RunnerScript waiting = RunnerScript::Parse("waitfor document 30\ntool text\nuiscaling 1.5\n", "w");
    EXPECT_EQ(waiting.RunUntilIdle(c, ticks), RunnerScript::Outcome::Idle) << "no document yet";
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(waiting.RunUntilIdle(c, ticks), RunnerScript::Outcome::Idle) << "still none";
    host::Document& doc = session.GetApplication().NewDocument(L"A", 1);
    // With the document open, one call finishes the wait and runs both remaining lines, so the
    // script is at its end.
    EXPECT_EQ(waiting.RunUntilIdle(c, ticks), RunnerScript::Outcome::Continue);
    EXPECT_TRUE(waiting.AtEnd());
    EXPECT_EQ(session.GetApplication().GetActiveTool(), host::kTextToolClass);
    EXPECT_EQ(session.GetSettings().GetUIScaling(), 1.5);

    const host::UID frame = host::TextStories::CreateTextFrame(
        doc, doc.GetSpreads().front(), doc.GetLayers().front(), {10, 10, 100, 20}, u"Hola mundo");
    // The frame's UID is known only at run time, so the script text is put together here. The
    // range 2 to 5 lies within the ten characters of "Hola mundo".
    RunnerScript selecting =
        RunnerScript::Parse("selecttext " + std::to_string(frame) + " 2 5\ntool pointer\n", "s");
    EXPECT_EQ(selecting.RunUntilIdle(c, ticks), RunnerScript::Outcome::Continue);
    EXPECT_EQ(session.GetApplication().GetTextSelection(), (host::Application::TextSelection{frame, 2, 5}));
    EXPECT_EQ(session.GetApplication().GetActiveTool(), host::kPointerToolClass);

    for (const char* bad : {"tool pencil\n", "uiscaling 0.5\n", "waitfor page 3\n", "selecttext 999 0 1\n"})
    {
        // Parsing stands outside EXPECT_THROW: these lines must parse and fail only when run. Each
        // script holds one command, so the exception can come from no other.
        RunnerScript script = RunnerScript::Parse(bad, "b");
        EXPECT_THROW(script.RunUntilIdle(c, ticks), std::runtime_error) << bad;
    }
    // An open document would satisfy the next wait at once, so they are all closed first.
    session.GetApplication().CloseAll();
    RunnerScript late = RunnerScript::Parse("waitfor document 0\n", "l");
    // Even with a limit of 0 seconds the first call answers Idle; the time limit shows up in a
    // later call.
    EXPECT_EQ(late.RunUntilIdle(c, ticks), RunnerScript::Outcome::Idle);
    // How many calls pass before the limit is noticed depends on the clock, so the script is run
    // again for as long as it stays idle.
    while (true)
    {
        try
        {
            if (late.RunUntilIdle(c, ticks) != RunnerScript::Outcome::Idle)
                break;
        }
        catch (const std::runtime_error& e)
        {
            // The message starts with the name given to Parse and the script's line, "l" and 1,
            // then the command.
            EXPECT_EQ(std::string(e.what()), "l:1: waitfor: no document opened within 0 seconds");
            break;
        }
    }
}
