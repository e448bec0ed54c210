// The validations of a page check-in: where the pages go decides whether links, binaries, fonts
// and overset text are checked; the user decides on problems only with the privilege to; the
// document's styles are compared with its styles document, which never takes the working
// copy's place.

#include "tests/commonVrell/CheckinFixture.h"

#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCDownloadDocStyles.h"
#include "soap/Commands/SCGetObjectStageInfo.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCVerifyBinaries.h"
#include "soap/records/StyleRecords.h"
#include "tools/content-server/WireRecord.h"

#include "common/TextConversions.h"

#include <fstream>

namespace fs = std::filesystem;

namespace
{
// Checks what stands between a check-in request and the first change on the server: problems with
// text, links and binaries, then the comparison of styles. Run sends page 1001 either to its
// demanding stage or to one that demands nothing, and the tests compare the alerts shown with the
// commands sent. A synchronisation command marks a check-in that passed, its absence one that
// stopped. The derived fixtures change just the session's settings. Answers to alerts are queued
// before Run, and recorded alerts and requests are cleared where a test counts more than one run.
constexpr int32_t kNotClosedBinary = 5001;
constexpr int32_t kClosedBinary = 5002;

// Takes the session settings as a parameter so that derived fixtures can run the same helpers
// under other privileges.
class Validation : public CheckinFixture
{
protected:
    explicit Validation(tarvo::session::SessionSettings settings = Settings()) : CheckinFixture(settings) {}

    // Runs with page 1001 going to its current (final) stage and page 1002 staying where it is,
    // or to a stage that demands nothing.
    std::unique_ptr<KivraODepositarPagina> Run(bool strict)
    {
        auto order = std::make_unique<KivraODepositarPagina>(false, true, true, true);
        order->AddPage(kPage1);
        order->AddPage(kPage2);
        // Stages must be set before the order runs. With stage 12 for page 1001 neither page goes
        // to a demanding stage; without it page 1001 does.
        if (!strict)
            order->SetPageStages({{kPage1, 12}});
        order->Run();
        return order;
    }

    std::vector<host::RecordedUI> Alerts() { return UI().GetRecorded("alert"); }

    // 2000 letters overfill the frame on page 1001, the page whose stage Run decides.
    void Overset() { AddTextFrame(1, kHeadline, std::u16string(2000, u'x'), 12); }

    // The placed images go missing.
    void BreakLinks()
    {
        for (const auto& entry : fs::directory_iterator(folder_.Path()))
            if (entry.path().extension() == ".png")
                fs::remove(entry.path());
    }
};

class ValidationWithoutCheckInAnyway : public Validation
{
protected:
    ValidationWithoutCheckInAnyway() : Validation(Limited()) {}
    // Static because it is called to build the argument of the base constructor, when the object
    // does not exist yet.
    static tarvo::session::SessionSettings Limited()
    {
        tarvo::session::SessionSettings settings = Settings();
        // Takes away the privilege to check in despite problems, which turns the question into a
        // refusal.
        settings.allPrivileges = false;
        return settings;
    }
};

class ValidationOfEveryFrame : public Validation
{
protected:
    ValidationOfEveryFrame() : Validation(Verifying()) {}
    static tarvo::session::SessionSettings Verifying()
    {
        tarvo::session::SessionSettings settings = Settings();
        // Makes the check of binaries cover frames on pages that go to no demanding stage as well.
        settings.verifyBinaries = true;
        return settings;
    }
};

bool Contains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}
} // namespace

TEST_F(Validation, OversetTextOnAPageGoingToADemandingStageIsTheUsersCall)
{
    CheckOut();
    Overset();
    UI().QueueAlertAnswer(2); // No
    const auto declined = Run(true);
    EXPECT_FALSE(declined->HasError()) << "the user's own No is a cancel";
    // Fatal, because the next lines index the first alert.
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].title, L"Tarvo");
    EXPECT_EQ(Alerts()[0].icon, host::AlertIcon::Information);
    EXPECT_EQ(Alerts()[0].text,
              L"There are some problems:\n- There are overflow texts.\nDo you want to check in anyway?");
    // The stage query alone was sent: it has to come first, since the stages decide whether the
    // text is checked at all.
    EXPECT_EQ(Commands(), std::vector<int32_t>{SCGetObjectStageInfo::kCode})
        << "nothing locked, nothing to unlock";

    // Alerts and requests of the declined run are dropped so the second run is counted from zero.
    // The document is still checked out, because the first run stopped before it locked anything.
    UI().ClearRecorded();
    StandInServer().ClearRequests();
    UI().QueueAlertAnswer(1); // Yes
    const auto accepted = Run(true);
    EXPECT_FALSE(accepted->HasError()) << WideToUtf8(accepted->GetMessage());
    EXPECT_EQ(CountCommands(SCSyncDocPages::kCode), 1);
}

TEST_F(Validation, AStageThatDemandsNothingSkipsEveryProblemCheck)
{
    // Sets up three problems at once: overset text on page 1001 and, on page 1002, a binary in no
    // closing stage with a missing image. None of them may lead to an alert or to a verification
    // command.
    CheckOut();
    Overset();
    AddPicture(2, kArticle, kNotClosedBinary);
    BreakLinks();
    const auto order = Run(false);
    EXPECT_FALSE(order->HasError()) << WideToUtf8(order->GetMessage());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(CountCommands(SCVerifyBinaries::kCode), 0);
}

TEST_F(ValidationWithoutCheckInAnyway, ProblemsStopTheCheckInWithAnError)
{
    CheckOut();
    Overset();
    // No answer is queued, as this alert asks nothing. Unlike the user's own No, which leaves the
    // error code at 0, the refusal ends the order with ERR_ABORT.
    const auto order = Run(true);
    EXPECT_EQ(order->GetErrorCode(), ERR_ABORT);
    EXPECT_TRUE(Contains(order->GetMessage(), L"You can not check in.")) << WideToUtf8(order->GetMessage());
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].text,
              L"There are some problems:\n- There are overflow texts.\nYou can not check in.");
    EXPECT_EQ(CountCommands(SCSyncDocPages::kCode), 0);
}

TEST_F(Validation, LinksAndBinariesOfFramesOnDemandingPages)
{
    // A row gives the binary, whether the image is deleted, the expected line of the alert and the
    // number of verification commands. The last row has two problems and one line: the broken link
    // is reported and the server is not asked about binary 5001.
    const struct
    {
        const char* what;
        int32_t binaryId; // 0: none
        bool brokenLink;
        std::wstring line; // empty: no problem
        int verifications;
    } cases[] = {
        {"binary in a closing stage", kClosedBinary, false, L"", 1},
        {"binary not in a closing stage", kNotClosedBinary, false,
         L"- There are binaries that do not have a valid closing stage.", 1},
        {"frame without binary: its link only", 0, false, L"", 0},
        {"broken link and a bad binary: the link alone", kNotClosedBinary, true,
         L"- There are images links to sources that are not updated or missing.", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts the case from a new state, so that the picture of the row before is gone.
        Restart();
        CheckOut();
        AddPicture(1, kPhoto, c.binaryId);
        if (c.brokenLink)
            BreakLinks();
        // Cleared after the setup and right before the run, so that the counts below hold what the
        // order itself caused.
        UI().ClearRecorded();
        UI().QueueAlertAnswer(2);
        StandInServer().ClearRequests();
        const auto order = Run(true);
        EXPECT_EQ(CountCommands(SCVerifyBinaries::kCode), c.verifications);
        if (c.verifications != 0)
        {
            // Guarded by the count, because without a verification there is no request to read the
            // ids from.
            EXPECT_EQ(wire::Get(LastRequest(SCVerifyBinaries::kCode).params, SCVerifyBinaries::BinaryIds),
                      std::vector<int32_t>{c.binaryId});
        }
        if (c.line.empty())
        {
            EXPECT_TRUE(Alerts().empty());
        }
        else
        {
            ASSERT_EQ(Alerts().size(), 1u);
            EXPECT_EQ(Alerts()[0].text,
                      L"There are some problems:\n" + c.line + L"\nDo you want to check in anyway?");
        }
    }
}

TEST_F(ValidationOfEveryFrame, VerifiesFramesOnEveryPageWhenTheSessionSaysSo)
{
    CheckOut();
    // Page 1001 holds no picture here, so the single verification can come from the frame on page
    // 1002 alone.
    AddPicture(2, kArticle, kNotClosedBinary); // page 1002 does not go to a demanding stage
    UI().QueueAlertAnswer(2);
    Run(true);
    EXPECT_EQ(CountCommands(SCVerifyBinaries::kCode), 1);
    ASSERT_EQ(Alerts().size(), 1u);
}

TEST_F(Validation, OnlyFramesOnDemandingPagesWithoutTheSessionsFlag)
{
    CheckOut();
    AddPicture(2, kArticle, kNotClosedBinary);
    // Same document as in the test above but without the session's flag: the frame on page 1002 is
    // passed over, with no command and no question.
    const auto order = Run(true);
    EXPECT_FALSE(order->HasError());
    EXPECT_EQ(CountCommands(SCVerifyBinaries::kCode), 0);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(Validation, SkippedChecksStillCompareTheStyles)
{
    CheckOut();
    Overset();
    // The comparison is replaced before the order runs. Here the second flag alone is set, in the
    // next test the first alone, and either one leads to the styles alert.
    workflow_->compareStyles = [](KivraDocument&, const std::wstring&) {
        return WorkflowSeams::StylesComparison{false, true, L"!!! Titular"};
    };
    const auto order = RunCheckin({kPage1, kPage2}, true, true);
    EXPECT_EQ(order->GetErrorCode(), ERR_ABORT) << "page 1001 goes to a stage that demands correct styles";
    ASSERT_EQ(Alerts().size(), 1u) << "no question about the overset text";
    EXPECT_EQ(Alerts()[0].title, L"Document Styles check");
    // The stage query is still sent although the checks are skipped: the stage decides whether
    // differing styles refuse the check-in or lead to a question.
    EXPECT_EQ(CountCommands(SCGetObjectStageInfo::kCode), 1);
    EXPECT_EQ(CountCommands(SCSyncDocPages::kCode), 0);
}

TEST_F(Validation, DifferingStylesRefuseOnADemandingStageAndAskOtherwise)
{
    std::wstring compared;
    // Also notes the path it was given, which is checked after the loop.
    workflow_->compareStyles = [&compared](KivraDocument&, const std::wstring& path)
    {
        compared = path;
        return WorkflowSeams::StylesComparison{true, false, L"*** Antetitulo"};
    };
    // On the demanding stage the alert only informs and the order ends with ERR_ABORT. Otherwise
    // No stops without an error and Yes goes on to the synchronisation.
    const struct
    {
        bool strict;
        int answer; // 0: no question
        int32_t code;
        bool synchronised;
    } cases[] = {{true, 0, ERR_ABORT, false}, {false, 2, 0, false}, {false, 1, 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.strict << " " << c.answer);
        Restart();
        CheckOut();
        UI().ClearRecorded();
        StandInServer().ClearRequests();
        if (c.answer != 0)
            UI().QueueAlertAnswer(c.answer);
        const auto order = Run(c.strict);
        EXPECT_EQ(order->GetErrorCode(), c.code);
        EXPECT_EQ(CountCommands(SCSyncDocPages::kCode), c.synchronised ? 1 : 0);
        ASSERT_EQ(Alerts().size(), 1u);
        EXPECT_EQ(Alerts()[0].title, L"Document Styles check");
        EXPECT_EQ(Alerts()[0].icon, host::AlertIcon::Warning);
        // Two buttons make it a question, a single one a notice.
        EXPECT_EQ(Alerts()[0].buttons.size(), c.answer != 0 ? 2u : 1u);
        EXPECT_TRUE(Contains(Alerts()[0].text, L"*** Antetitulo"));
        EXPECT_TRUE(Contains(Alerts()[0].text, c.strict ? L"You can not checkin this document"
                                                        : L"Do you want to checkin this document?"));
    }
    // The comparison gets the styles document in the repository folder of the edition, and the
    // file is still there after the last case, which checked in.
    EXPECT_EQ(WideToPath(compared), Repository() / "Paginas/100/estilos-diario.indd");
    EXPECT_TRUE(fs::is_regular_file(WideToPath(compared)));
}

TEST_F(Validation, NoStylesDocumentLetsTheCheckInGoOn)
{
    CheckOut();
    ScriptedReply none;
    // A well-formed answer whose list of rows is empty, so the server says there is no styles
    // document rather than failing.
    none.data = WireItem::Array({WireItem::Array({})});
    StandInServer().ScriptReply(SCDownloadDocStyles::kCode, none);
    bool compared = false;
    workflow_->compareStyles = [&compared](KivraDocument&, const std::wstring&)
    {
        compared = true;
        // Reports differences on purpose: if it were called, the check-in would raise an alert,
        // and the flag would show the call.
        return WorkflowSeams::StylesComparison{true, true, L"x"};
    };
    const auto order = Run(false);
    EXPECT_FALSE(order->HasError());
    EXPECT_FALSE(compared);
}

TEST_F(Validation, AStylesFileNamedLikeTheWorkingCopyNeverReplacesIt)
{
    CheckOut();
    // The bytes are kept from before the run, since a replaced file would have the same name and
    // differ in content alone.
    const std::string before = ReadWholeFile(WorkingCopy());
    const fs::path impostor = folder_ / kFileName;
    WriteWholeFile(impostor, "styles, not the page");
    // One row of the server's answer, built by hand, with a file attached under the very name of
    // the working copy.
    WireItem row = wire::New<SDDocStyle>();
    wire::Set(row, SDDocStyle::StylesDocumentId, 200);
    wire::Put(row, SDDocStyle::File.kPosition,
              WireItem::AttachedFile(impostor, Utf8ToWide(kFileName), "DocumentStyles"));
    ScriptedReply reply;
    reply.data = WireItem::Array({WireItem::Array({row})});
    StandInServer().ScriptReply(SCDownloadDocStyles::kCode, reply);

    const auto order = Run(false);
    // The order ends with an error before the synchronisation, and the working copy is byte for
    // byte what it was.
    EXPECT_EQ(order->GetErrorCode(), ERR_DOCSTYLENOTEXISTS);
    EXPECT_EQ(ReadWholeFile(WorkingCopy()), before);
    EXPECT_EQ(CountCommands(SCSyncDocPages::kCode), 0);
}
