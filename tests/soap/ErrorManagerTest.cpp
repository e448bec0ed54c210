// The error display: messages from the code table, the error dialog and its details, posting
// from other threads, one dialog for one failure met again and again, a server that cannot be
// reached, SOAP fault texts and exception logging.
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/LoopbackHttp.h"

#include "common/Folders.h"
#include "common/Logger.h"
#include "common/NorlaException.h"
#include "common/TextConversions.h"
#include "soap/bindings/SoapBindings.h"
#include "soap/errors/TarvoErrorDialog.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/errors/TarvoShownErrors.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/OwnScreen.h"
#include "tests/support/Pump.h"
#include "tests/support/ScopedTarvoLookAndFeel.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"

#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace
{
struct MessageCase
{
    int32_t code;
    std::wstring detail;
    std::wstring expected;
};

class FormatMessageTest : public testing::TestWithParam<MessageCase>
{
};

struct DialogState
{
    std::wstring label;
    std::wstring details;
    bool detailsShown = true;
    bool detailsButtonShown = true;
    juce::Rectangle<int> bounds;
};

// Answers the next dialog with OK after noting what the error dialog showed.
void AnswerErrorDialog(host::ScriptedFrontEnd& ui, DialogState& state)
{
    ui.QueueDialogAnswer(
        [&state](juce::Component& component)
        {
            auto& dialog = dynamic_cast<TarvoErrorDialog&>(component);
            state.label = dialog.GetLabel().getText().toWideCharPointer();
            state.details = dialog.GetDetailsBox().getText().toWideCharPointer();
            state.detailsShown = dialog.GetDetailsBox().isVisible();
            state.detailsButtonShown = dialog.GetDetailsButton().isVisible();
            state.bounds = dialog.getBounds();
            return 1;
        });
}

// Where tarvo-error-dialog-child saw the dialog and its parts on the screen.
struct ShownOnScreen
{
    juce::Rectangle<int> area;
    juce::Rectangle<int> window;
    std::map<std::string, juce::Rectangle<int>> buttons;
    juce::Rectangle<int> message;
    juce::Rectangle<int> details;
    int detailsTextHeight = 0;
    juce::Rectangle<int> lastCharacter;
};

// Its lines, "WHAT X Y W H [REST]".
ShownOnScreen ReadShownOnScreen(const std::string& out)
{
    ShownOnScreen shown;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        std::string what, rest;
        int x = 0, y = 0, w = 0, h = 0;
        if (!(fields >> what >> x >> y >> w >> h))
            continue;
        std::getline(fields >> std::ws, rest);
        const juce::Rectangle<int> bounds(x, y, w, h);
        if (what == "area")
            shown.area = bounds;
        else if (what == "window")
            shown.window = bounds;
        else if (what == "button")
            shown.buttons[rest] = bounds;
        else if (what == "message")
            shown.message = bounds;
        else if (what == "details")
        {
            shown.details = bounds;
            shown.detailsTextHeight = std::atoi(rest.c_str());
        }
        else if (what == "last")
            shown.lastCharacter = bounds;
    }
    return shown;
}
} // namespace

TEST_P(FormatMessageTest, TableMessageLineFeedAndDetail)
{
    EXPECT_EQ(TarvoErrorManager::FormatMessage(GetParam().code, GetParam().detail), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, FormatMessageTest,
                         testing::Values(MessageCase{7, L"word", L"SOAP connection failure\nword"},
                                         MessageCase{7, L"", L"SOAP connection failure"},
                                         MessageCase{1, L"x", L"Database connection failure\nx"},
                                         MessageCase{49, L"x", L"System is busy.\nPlease try later.\nx"},
                                         MessageCase{69, L"", L"Invalid version."},
                                         MessageCase{0, L"plain", L"plain"},
                                         MessageCase{44, L"no table text", L"no table text"},
                                         MessageCase{70, L"beyond", L"beyond"},
                                         MessageCase{-3, L"negative", L"negative"}));

TEST(ErrorManager, ShowErrorOnTheMessageThreadRunsTheDialogWithTheTableMessage)
{
    SessionFixture session;
    DialogState state;
    AnswerErrorDialog(session.UI(), state);
    TarvoErrorManager::Instance().ShowError(7, L"word", {});
    ASSERT_EQ(session.UI().GetRecorded("dialog").size(), 1u);
    EXPECT_EQ(session.UI().GetRecorded("dialog")[0].title, L"Tarvo Error");
    EXPECT_EQ(state.label, L"7 SOAP connection failure\nword");
    EXPECT_EQ(state.details, state.label);
    EXPECT_FALSE(state.detailsShown);
    EXPECT_FALSE(state.detailsButtonShown);
    EXPECT_EQ(state.bounds.getWidth(), 600);
    EXPECT_EQ(state.bounds.getHeight(), 160);

    AnswerErrorDialog(session.UI(), state);
    ShowErrorWithoutDetails(0, L"Nothing to check in");
    EXPECT_EQ(state.label, L"0 Nothing to check in");
}

TEST(ErrorManager, DetailsHoldTheTextsOnlyAndTheButtonUnfoldsThem)
{
    TarvoErrorDialog dialog(22, L"Failure checking out document.\nlocked",
                            {TarvoErrorInfo(501, L"first"), TarvoErrorInfo(502, L"second")});
    const std::wstring label = L"22 Failure checking out document.\nlocked";
    EXPECT_EQ(std::wstring(dialog.GetDetailsBox().getText().toWideCharPointer()),
              label + L"\n\nfirst\n\nsecond");
    EXPECT_EQ(dialog.GetDetailsBox().getName(), "DeveloperInfoText");
    EXPECT_EQ(dialog.GetLabel().getName(), "ErrorLabel");
    EXPECT_TRUE(dialog.GetDetailsButton().isVisible());
    EXPECT_FALSE(dialog.GetDetailsBox().isVisible());
    EXPECT_EQ(dialog.GetDetailsButton().getButtonText(), "More Info");

    // 600 x 160 in mode 1: content (10, 10, 580, 106), button strip (10, 126, 580, 24); the sign's
    // column, 80 wide, left of the message and kept on its right too.
    EXPECT_EQ(dialog.GetLabel().getBounds(), juce::Rectangle<int>(90, 10, 420, 100));
    EXPECT_EQ(dialog.GetDetailsBox().getBounds(), juce::Rectangle<int>(10, 116, 580, 0));
    EXPECT_EQ(dialog.GetDetailsButton().getBounds(), juce::Rectangle<int>(10, 126, 80, 24));

    auto& button = const_cast<juce::TextButton&>(dialog.GetDetailsButton());
    dialog.buttonClicked(&button);
    EXPECT_TRUE(dialog.GetDetailsBox().isVisible());
    EXPECT_EQ(dialog.GetDetailsButton().getButtonText(), "Less Info");
    EXPECT_EQ(dialog.getHeight(), 350);
    EXPECT_EQ(dialog.GetDetailsBox().getBounds(), juce::Rectangle<int>(10, 120, 580, 186));
    dialog.buttonClicked(&button);
    EXPECT_FALSE(dialog.GetDetailsBox().isVisible());
    EXPECT_EQ(dialog.GetDetailsButton().getButtonText(), "More Info");
    EXPECT_EQ(dialog.getWidth(), 600);
    EXPECT_EQ(dialog.getHeight(), 160);
}

// A message longer than the dialog's smallest place grows the dialog until it shows the message
// whole, its last line too, and a word longer than a line (a path) broken where the line ends; one
// longer than the most the dialog grows to is read whole behind "More Info", also without
// details. One that fits has no such button.
TEST(ErrorManager, ALongMessageGrowsTheDialogAndOnePastItsMostIsReadWholeInTheDetails)
{
    const std::wstring message =
        L"SOAP connection failure\nError 29 fault: detected [no subcode]\n\"The server's answer did not end "
        L"within the 5 seconds this client waits for one (HOST.ReceiveTimeout in "
        L"/tmp/tarvo-companion-aAo2xN/config/TarvoClient.cfg).\"\nDetail: [no detail]";
    TarvoErrorDialog grown(7, message, {});
    const auto& label = dynamic_cast<const WrappedTextLabel&>(grown.GetLabel());
    EXPECT_GT(grown.getHeight(), 160);
    EXPECT_LE(label.TextHeight(label.getWidth()), label.getHeight());
    EXPECT_LE(label.getBottom(), grown.GetDetailsButton().getY());
    EXPECT_FALSE(grown.GetDetailsButton().isVisible());
    // The path's line break inside the word: no line is wider than the label.
    juce::GlyphArrangement lines;
    lines.addJustifiedText(
        label.getFont(), label.getText(), 0, 0,
        static_cast<float>(label.getBorderSize().subtractedFrom(label.getLocalBounds()).getWidth()),
        juce::Justification::topLeft);
    EXPECT_LE(lines.getBoundingBox(0, -1, true).getRight(), static_cast<float>(label.getWidth()));

    std::wstring longer;
    for (int i = 0; i < 40; ++i)
        longer += L"A line of a long fault\n";
    TarvoErrorDialog most(7, longer, {});
    EXPECT_TRUE(most.GetDetailsButton().isVisible());
    EXPECT_EQ(most.getHeight(), 460);
    EXPECT_EQ(std::wstring(most.GetDetailsBox().getText().toWideCharPointer()), L"7 " + longer);
    auto& button = const_cast<juce::TextButton&>(most.GetDetailsButton());
    most.buttonClicked(&button);
    EXPECT_TRUE(most.GetDetailsBox().isVisible());
    EXPECT_EQ(most.getHeight(), 650);

    TarvoErrorDialog fits(7, L"SOAP connection failure\nword", {});
    EXPECT_FALSE(fits.GetDetailsButton().isVisible());
    EXPECT_EQ(fits.getHeight(), 160);
}

// On a laptop's screen and on smaller ones, the dialog of a long message with long details in a
// window, unfolded with a click on More Info, stays on the screen with its buttons, and its
// details, taller than their box, scroll to their last line inside it; the message stands above
// them, on the smallest screen in less than the most it has elsewhere.
TEST(ErrorManager, UnfoldedOnASmallScreenTheDialogKeepsItsButtonsOnItAndTheDetailsScroll)
{
    struct Screen
    {
        std::string size;
        bool messageShrinks; // from the most it grows to, 400
    };
    for (const auto& [size, messageShrinks] :
         {Screen{"1366x768", false}, Screen{"1024x600", false}, Screen{"800x480", true}})
    {
        SCOPED_TRACE(size);
        const OwnScreen screen(size);
        ASSERT_TRUE(screen.Started());
        TempFolder folder;
        const std::filesystem::path picture = GalleryFolder() / ("error-dialog-unfolded-" + size + ".png");
        ChildProgram child({TARVO_ERROR_DIALOG_CHILD, picture.string()}, folder.Path());
        const ProgramResult run = child.Finish(false, std::chrono::seconds(120));
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        const ShownOnScreen shown = ReadShownOnScreen(run.out);
        EXPECT_EQ(shown.area,
                  juce::Rectangle<int>(std::stoi(size), std::stoi(size.substr(size.find('x') + 1))))
            << "the whole screen, no panel on it\n"
            << run.out;
        EXPECT_TRUE(shown.area.contains(shown.window)) << run.out;
        EXPECT_EQ(shown.buttons.size(), 2u) << run.out;
        for (const char* button : {"Ok", "Less Info"})
        {
            ASSERT_TRUE(shown.buttons.contains(button)) << button << "\n" << run.out;
            EXPECT_TRUE(shown.area.contains(shown.buttons.at(button))) << button << "\n" << run.out;
        }
        EXPECT_TRUE(shown.area.contains(shown.message)) << run.out;
        EXPECT_LE(shown.message.getBottom(), shown.details.getY()) << run.out;
        EXPECT_EQ(shown.message.getHeight() < 400, messageShrinks) << run.out;
        EXPECT_TRUE(shown.area.contains(shown.details)) << run.out;
        EXPECT_GE(shown.details.getHeight(), 100) << "a few lines at least\n" << run.out;
        EXPECT_GT(shown.detailsTextHeight, shown.details.getHeight()) << "they scroll\n" << run.out;
        EXPECT_TRUE(shown.details.contains(shown.lastCharacter)) << run.out;
        EXPECT_TRUE(std::filesystem::is_regular_file(picture)) << run.out;
    }
}

// The sign stands whole in its column left of the message, clear of the message and of the
// buttons below.
TEST(ErrorManager, TheWarningSignIsPaintedBesideTheMessageWithTheMarkCutOut)
{
    // The sign's colour is the program's, as the plug-in installs it.
    const ScopedTarvoLookAndFeel lookAndFeel;
    TarvoErrorDialog dialog(7, L"x", {TarvoErrorInfo(1, L"detail")});
    const juce::Image image = dialog.createComponentSnapshot(dialog.getLocalBounds(), false);
    // 0x55FF5555 over nothing: translucent and red.
    auto isSign = [&](int x, int y)
    {
        const juce::Colour pixel = image.getPixelAt(x, y);
        return pixel.getAlpha() > 0x40 && pixel.getAlpha() < 0x60 && pixel.getRed() > pixel.getGreen();
    };
    juce::Rectangle<int> sign;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isSign(x, y))
                sign = sign.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : sign.getUnion({x, y, 1, 1});
    ASSERT_FALSE(sign.isEmpty());
    EXPECT_GT(sign.getX(), 0) << sign.toString() << ": whole, inside the dialog";
    EXPECT_GT(sign.getY(), 0) << sign.toString();
    EXPECT_GE(sign.getWidth(), 50) << sign.toString();
    EXPECT_LE(sign.getRight(), dialog.GetLabel().getX()) << sign.toString();
    EXPECT_LE(sign.getBottom(), dialog.GetDetailsButton().getY()) << sign.toString();
    int inside = 0;
    for (int y = sign.getY() + sign.getHeight() / 3; y < sign.getBottom() - 4; ++y)
        inside += isSign(sign.getCentreX(), y) ? 0 : 1;
    EXPECT_GT(inside, 10) << "the exclamation mark is cut out of the triangle";
}

TEST(ErrorManager, ShowErrorFromAWorkerThreadReturnsAtOnceAndTheDialogFollowsOnTheMessageThread)
{
    SessionFixture session;
    DialogState first;
    DialogState second;
    AnswerErrorDialog(session.UI(), first);
    AnswerErrorDialog(session.UI(), second);
    std::thread worker(
        []
        {
            TarvoErrorManager::Instance().ShowError(9, L"gone", {TarvoErrorInfo(1, L"why")});
            TarvoErrorManager::Instance().ShowError(33, L"late", {});
        });
    worker.join();
    EXPECT_TRUE(session.UI().GetRecorded().empty());
    // Each posted error gets its own dialog.
    ASSERT_TRUE(PumpUntil([&] { return session.UI().GetRecorded("dialog").size() == 2; }));
    EXPECT_EQ(first.label, L"9 Document does not exist.\ngone");
    EXPECT_TRUE(first.detailsButtonShown);
    EXPECT_EQ(second.label, L"33 Time out, waiting for response.\nlate");
}

TEST(ErrorManager, TheSameErrorIsNotShownAgainWhileItIsUp)
{
    SessionFixture session;
    std::size_t dialogsWhileUp = 0;
    session.UI().QueueDialogAnswer(
        [&](juce::Component&)
        {
            TarvoErrorManager::Instance().ShowError(7, L"gone", {});
            TarvoErrorManager::Instance().ShowError(7, L"other", {});
            dialogsWhileUp = session.UI().GetRecorded("dialog").size();
            return 1;
        });
    TarvoErrorManager::Instance().ShowError(7, L"gone", {});
    EXPECT_EQ(dialogsWhileUp, 1u)
        << "no second dialog of the same error over the first; another one is shown";
    // Closed, the same error is shown again.
    TarvoErrorManager::Instance().ShowError(7, L"gone", {});
    auto dialogs = session.UI().GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 3u);
    // A dialog's recorded text is its label, then its (hidden) details, which repeat the label.
    EXPECT_TRUE(dialogs[0].text.starts_with(L"7 SOAP connection failure\nother\n"))
        << WideToUtf8(dialogs[0].text);
    EXPECT_TRUE(dialogs[1].text.starts_with(L"7 SOAP connection failure\ngone\n"))
        << WideToUtf8(dialogs[1].text);
    EXPECT_TRUE(dialogs[2].text.starts_with(L"7 SOAP connection failure\ngone\n"))
        << WideToUtf8(dialogs[2].text);

    // Posted from threads while the same error waits for the message thread: one dialog.
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([] { TarvoErrorManager::Instance().ShowError(9, L"gone", {}); });
    for (std::thread& worker : workers)
        worker.join();
    ASSERT_TRUE(PumpUntil([&] { return session.UI().GetRecorded("dialog").size() == 4; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    dialogs = session.UI().GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 4u);
    EXPECT_TRUE(dialogs[3].text.starts_with(L"9 Document does not exist.\ngone\n"))
        << WideToUtf8(dialogs[3].text);
}

TEST(ErrorManager, AServerThatCannotBeReachedIsNamedAndTheFaultKeptInTheDetails)
{
    SessionFixture session;
    const uint16_t port = FreeLoopbackPort();
    TestClient refused("http://127.0.0.1:" + std::to_string(port));
    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(refused.Exec(1, WireItem::Array({}), response), SOAP_TCP_ERROR);
    DialogState state;
    AnswerErrorDialog(session.UI(), state);
    TarvoErrorManager::Instance().ShowFault(&refused.Proxy());
    EXPECT_EQ(state.label, L"7 SOAP connection failure\nThe server 127.0.0.1:" + std::to_wstring(port) +
                               L" cannot be reached.");
    EXPECT_TRUE(state.detailsButtonShown);
    EXPECT_NE(state.details.find(L"SOAP 1.2 fault: SOAP-ENV:Receiver [no subcode]\n\"Connection refused\""),
              std::wstring::npos)
        << WideToUtf8(state.details);

    // The work that met it goes on calling: every call fails alike, and says nothing more until
    // the message loop has turned (the next thing the user does).
    ASSERT_EQ(refused.Exec(1, WireItem::Array({}), response), SOAP_TCP_ERROR);
    TarvoErrorManager::Instance().ShowFault(&refused.Proxy());
    EXPECT_EQ(session.UI().GetRecorded("dialog").size(), 1u);
    bool turned = false;
    juce::MessageManager::callAsync([&turned] { turned = true; });
    ASSERT_TRUE(PumpUntil([&turned] { return turned; }));
    AnswerErrorDialog(session.UI(), state);
    TarvoErrorManager::Instance().ShowFault(&refused.Proxy());
    EXPECT_EQ(session.UI().GetRecorded("dialog").size(), 2u);
}

// A session that ends before the loop turns after a lingering error: the next session shows the
// error afresh, and the forgetting the loop runs later leaves the next session's own alone.
TEST(ShownErrors, ASessionsEndClearsThemAndTheLoopsLaterTurnLeavesTheNextSessionsAlone)
{
    TarvoShownErrors& shown = TarvoShownErrors::Instance();
    shown.Clear();
    ASSERT_TRUE(shown.Begin(7, L"lost", true));
    shown.End(7, L"lost");
    EXPECT_FALSE(shown.Begin(7, L"lost", true)) << "lingers until the loop turns";
    shown.Clear();
    EXPECT_TRUE(shown.Begin(7, L"lost", true)) << "a new session shows it";
    bool turned = false;
    juce::MessageManager::callAsync([&turned] { turned = true; });
    ASSERT_TRUE(PumpUntil([&turned] { return turned; }));
    EXPECT_FALSE(shown.Begin(7, L"lost", true)) << "still up in the new session";
    shown.Clear();
}

TEST(ErrorManager, SoapFaultTextIsShownOnlyWhenTheContextHoldsAnError)
{
    SessionFixture session;
    struct soap* context = soap_new1(SOAP_C_UTFSTRING);
    TarvoErrorManager::Instance().ShowFault(context); // the last call succeeded
    EXPECT_TRUE(session.UI().GetRecorded().empty());

    context->version = 2;
    soap_receiver_fault_subcode(context, "nskivra:Busy", "Server too busy", nullptr);
    TarvoErrorManager::Instance().FormatSoapFault(context, L"while checking out");
    soap_free(context);

    TarvoErrorManager::Instance().FormatSoapFault(nullptr, {});
    const auto dialogs = session.UI().GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 2u);
    const std::wstring fault =
        L"7 SOAP connection failure\nSOAP 1.2 fault: SOAP-ENV:Receiver [nskivra:Busy]\n"
        L"\"Server too busy\"\nDetail: [no detail]\nAdditional Information: \n"
        L"while checking out";
    EXPECT_EQ(dialogs[0].text.substr(0, fault.size()), fault);
    EXPECT_EQ(dialogs[1].text.substr(0, 64),
              L"7 SOAP connection failure\nError: soap structure not initialized.");
}

TEST(ErrorManager, LogExceptionWritesOneErrorLineWithTheCodeAndShowsNothing)
{
    SessionFixture session;
    TempFolder folder;
    Logger::Instance().SetFolder(folder.Path());
    NorlaSoapException coded(ERR_NODOC, "document 12 is gone");
    TarvoErrorManager::LogException(coded);
    TarvoErrorManager::LogException(NorlaException("plain failure"));
    Logger::Instance().SetFolder(std::filesystem::path(GetHomeFolder()) / "tarvologs");
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        text += ReadWholeFile(entry.path());
    EXPECT_NE(text.find("[ERROR] Exception: ERR_NODOC(9) Desc: "), std::string::npos) << text;
    EXPECT_NE(text.find("document 12 is gone"), std::string::npos);
    EXPECT_NE(text.find("[ERROR] Exception: ERR_ERROR_INTERNO(36) Desc: "), std::string::npos) << text;
    EXPECT_TRUE(session.UI().GetRecorded().empty());
}

TEST(ErrorManager, AHugeTextWithoutSpacesIsShownCappedAndLoggedInPart)
{
    SessionFixture session;
    TempFolder folder;
    Logger::Instance().SetFolder(folder.Path());
    const std::wstring huge(100 * 1024, L'x');
    DialogState state;
    AnswerErrorDialog(session.UI(), state);
    TarvoErrorManager::Instance().ShowError(7, huge, {TarvoErrorInfo(1, huge)});
    Logger::Instance().SetFolder(std::filesystem::path(GetHomeFolder()) / "tarvologs");

    const std::wstring more = L"\n… " + std::to_wstring(huge.size() + 26 - 2000) + L" more characters";
    EXPECT_EQ(state.label.size(), 2000 + more.size());
    EXPECT_TRUE(state.label.ends_with(more)) << WideToUtf8(state.label.substr(1990));
    EXPECT_LT(state.details.size(), 4200u);
    std::string logged;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        logged += ReadWholeFile(entry.path());
    // The log keeps the first 16384 characters of each shortened text (the label's, the detail's).
    EXPECT_NE(logged.find(std::string(16384 - 26, 'x') + "\xE2\x80\xA6 " +
                          std::to_string(huge.size() + 26 - 16384) + " more characters"),
              std::string::npos);
    EXPECT_NE(logged.find(std::string(16384, 'x') + "\xE2\x80\xA6 " + std::to_string(huge.size() - 16384) +
                          " more characters"),
              std::string::npos);
    EXPECT_EQ(logged.find(std::string(16385, 'x')), std::string::npos);

    // Laid out and painted with its details open, as the user would see it.
    TarvoErrorDialog dialog(7, huge, {TarvoErrorInfo(1, huge)});
    dialog.buttonClicked(&const_cast<juce::TextButton&>(dialog.GetDetailsButton()));
    const juce::Image image = dialog.createComponentSnapshot(dialog.getLocalBounds(), false);
    EXPECT_EQ(image.getWidth(), 600);
    EXPECT_LT(dialog.GetLabel().getText().length(), 2100);
}
