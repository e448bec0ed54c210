// Sending a document's images to the asset store: which frames are offered, how one row stands
// for every frame of a file, what each choice writes, the mandatory rows, the dialog's checks,
// and the server's answers to 100.
#include "tests/ui/images/ImagesFixture.h"

#include "common/TextConversions.h"
#include "soap/Commands/SCCheckBinaryExist.h"
#include "soap/Commands/SCGetFileTypes.h"
#include "soap/Commands/SCImportBinaries.h"
#include "tools/content-server/WireRecord.h"
#include "ui/images/InsertImagesDialogComp.h"
#include "ui/images/NorlaDAMImageProcess.h"

#include <gtest/gtest.h>

namespace
{
// Tests bind frames to files and ids, queue what the dialog will do, then call Send, which runs
// the whole process in one go. Binary id 0 means not yet sent, -1 ignored, and a positive number
// is an asset's id. The results are read from these ids, the recorded uploads and the requests.
class SendImages : public ImagesFixture
{
protected:
    bool Send(bool messages = true) { return NorlaDAMImageProcess(document_).SendImagesToDAM(messages); }
    int Dialogs() { return static_cast<int>(UI().GetRecorded("dialog").size()); }
    // The dialog is answered with one choice for every row, of type 5, and OK.
    void AnswerAll(const std::string& choice, std::vector<TarvoBinariesToDAM>* shown = nullptr)
    {
        // The lambda runs only when Send opens the dialog, after AnswerAll has returned, so choice
        // is captured by value. The vector behind shown has to live until Send is over.
        UI().QueueDialogAnswer(
            [choice, shown](juce::Component& dialog)
            {
                auto& d = dynamic_cast<InsertImagesDialogComp&>(dialog);
                for (int row = 0; row < d.getNumRows(); ++row)
                {
                    ChoiceButton(d, row, choice).setToggleState(true, juce::sendNotificationSync);
                    TypeCombo(d, row).setSelectedId(5, juce::sendNotificationSync);
                }
                if (shown != nullptr)
                    *shown = d.GetRows();
                PressOk(d);
                // The OK press confirms the run; the 0 returned after it does not make it a
                // cancel, though a bare 0 queued as the answer does.
                return 0;
            });
    }
};
} // namespace

TEST_F(SendImages, FramesThatAllShowAssetsOfTheServerEndTheRunQuietly)
{
    Frame(0, Png("a.png"), 5001);
    Frame(1, Png("b.png"), 5002);
    EXPECT_TRUE(Send());
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(CountRequests(SCCheckBinaryExist::kCode), 0) << "no frame to offer, nothing to ask";
}

TEST_F(SendImages, AFileAlreadyAnAssetUnderAnotherFrameTakesItsIdWithoutARowAfterOneCheck)
{
    const juce::File shared = Png("shared.png");
    Frame(0, shared, 5001);
    Frame(0, Png("other.png"), 5002);
    // Unbound, but its file is the one the frame with 5001 shows. Once the server confirms 5001,
    // the copy takes that id by its file and needs no row.
    KivraPageItem copy = Frame(1, shared);
    EXPECT_TRUE(Send(false));
    EXPECT_EQ(copy.GetBinaryId(), 5001);
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_TRUE(Alerts().empty());
    const auto checks = RequestsOf(SCCheckBinaryExist::kCode);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(wire::Get(checks[0].params, SCCheckBinaryExist::BinaryIds), (std::vector<int32_t>{5001, 5002}));

    // With messages on, the run says there was nothing left to insert.
    Frame(1, shared);
    EXPECT_TRUE(Send(true));
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"There are no images to insert."});
}

TEST_F(SendImages, FramesShowingNoLinkedFileAreNotOfferedSoTheRunAfterASendEndsQuietly)
{
    KivraPageItem photo = Frame(0, Png("photo.png"));
    KivraPageItem empty = Frame(1, juce::File());
    const juce::File embedded = Png("embedded.png");
    KivraPageItem kept = Frame(1, embedded);
    // Embedding takes away the link to the file, so this frame has a picture but no file to
    // upload.
    host::Links::Embed(Doc(),
                       host::Links::GetLinks(Doc(), host::Links::GetGraphic(Doc(), kept.GetUID())).at(0));
    std::vector<TarvoBinariesToDAM> shown;
    AnswerAll("insert", &shown);
    EXPECT_TRUE(Send());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].fileName, L"photo.png");
    EXPECT_EQ(photo.GetBinaryId(), 7000);

    // Nothing is left to do: no question to the server, no message, and the frames stay as
    // they were.
    EXPECT_TRUE(Send(true));
    EXPECT_TRUE(Send(true));
    EXPECT_EQ(Dialogs(), 1);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Alerts().empty()) << WideToUtf8(Alerts().front());
    // Zero covers all three runs: the first had no bound id to ask about, the later two no frame
    // to offer.
    EXPECT_EQ(CountRequests(SCCheckBinaryExist::kCode), 0);
    EXPECT_EQ(empty.GetBinaryId(), 0);
    EXPECT_EQ(kept.GetBinaryId(), 0);
}

TEST_F(SendImages, OnlyStaleIdsAndNoUnboundFrameEndAtOnceWithoutAsking)
{
    // Bound ids are checked only when some unbound frame could be offered. Both frames are bound
    // here, so the run ends before its ids are questioned.
    Frame(0, Png("a.png"), 7777);
    Frame(1, Png("b.png"), 8888);
    EXPECT_TRUE(Send());
    EXPECT_EQ(CountRequests(SCCheckBinaryExist::kCode), 0);
    EXPECT_EQ(Dialogs(), 0);
}

TEST_F(SendImages, TwoFramesOfOneFileAreOneRowAndBothGetTheNewId)
{
    const juce::File shared = Png("shared.png");
    KivraPageItem first = Frame(0, shared);
    KivraPageItem second = Frame(1, shared);
    std::vector<TarvoBinariesToDAM> shown;
    AnswerAll("insert", &shown);
    EXPECT_TRUE(Send());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].fileName, L"shared.png");
    EXPECT_EQ(shown[0].pageName, L"1");
    ASSERT_EQ(uploads_.size(), 1u);
    EXPECT_EQ(uploads_[0].name, L"shared.png");
    EXPECT_EQ(uploads_[0].path, shared.getFullPathName().toWideCharPointer());
    EXPECT_EQ(uploads_[0].type, 5);
    // 7000 is the id given by the one upload. The second frame gets it through the shared file,
    // without an upload of its own.
    EXPECT_EQ(first.GetBinaryId(), 7000);
    EXPECT_EQ(second.GetBinaryId(), 7000);

    std::vector<std::wstring> progress;
    for (const auto& step : UI().GetRecorded("progress"))
        progress.push_back(step.title.empty() ? step.text : step.title);
    EXPECT_NE(std::find(progress.begin(), progress.end(), L"DAM import"), progress.end());
    EXPECT_NE(std::find(progress.begin(), progress.end(), L"Importing file shared.png"), progress.end());
}

TEST_F(SendImages, IgnoreWritesMinusOneToEveryFrameOfTheFileAndNoRunOffersThemAgain)
{
    const juce::File shared = Png("shared.png");
    KivraPageItem first = Frame(0, shared);
    KivraPageItem second = Frame(1, shared);
    AnswerAll("ignore");
    EXPECT_TRUE(Send());
    EXPECT_TRUE(uploads_.empty());
    EXPECT_EQ(first.GetBinaryId(), -1);
    EXPECT_EQ(second.GetBinaryId(), -1);
    // No answer is queued for this run, because a frame at -1 is no longer a candidate.
    EXPECT_TRUE(Send());
    EXPECT_EQ(Dialogs(), 1) << "ignored frames are never offered again";
}

TEST_F(SendImages, NothingLeavesZeroSoTheNextRunOffersTheFrameAgain)
{
    KivraPageItem frame = Frame(0, Png("a.png"));
    AnswerAll("nothing");
    EXPECT_TRUE(Send());
    EXPECT_EQ(frame.GetBinaryId(), 0);
    // Zero still counts as unsent, so the row is back. The plain 0 cancels it, and the false
    // result shows that a dialog was there to cancel.
    UI().QueueDialogAnswer(0);
    EXPECT_FALSE(Send());
    EXPECT_EQ(Dialogs(), 2);
}

TEST_F(SendImages, CancelReturnsFalseAndWritesNothing)
{
    KivraPageItem frame = Frame(0, Png("a.png"));
    UI().QueueDialogAnswer(0);
    EXPECT_FALSE(Send());
    EXPECT_EQ(frame.GetBinaryId(), 0);
    EXPECT_TRUE(uploads_.empty());
}

TEST_F(SendImages, AFailedUploadLeavesZeroAndMissingFilesAreNoRows)
{
    KivraPageItem frame = Frame(0, Png("a.png"));
    const juce::File gone = Png("gone.png");
    KivraPageItem missing = Frame(1, gone);
    // Deleted only after the frame was placed, so the link remains and points to a file that is
    // gone.
    gone.deleteFile();
    uploadsFail_ = true;
    std::vector<TarvoBinariesToDAM> shown;
    AnswerAll("insert", &shown);
    EXPECT_TRUE(Send());
    EXPECT_EQ(shown.size(), 1u) << "a missing file gets no row";
    EXPECT_EQ(frame.GetBinaryId(), 0);
    EXPECT_EQ(missing.GetBinaryId(), 0);

    // With the first frame ignored, only the one with the missing file is left. Its link still
    // makes the run look for rows; it finds none and says so, whereas frames without a link end it
    // quietly.
    frame.SetBinaryId(-1);
    EXPECT_TRUE(Send());
    EXPECT_EQ(Alerts().back(), L"There are no images to insert.");
}

TEST_F(SendImages, MandatoryRowsStayOnInsertAndTheBatchMenuKeepsThem)
{
    document_.SetDamValue(1);
    // With the DAM value at 1, the frame of entity 301, added with 2, becomes mandatory, while
    // that of 302, added with 1, stays optional.
    AddEI(301, 2);
    AddEI(302, 1);
    Frame(0, Png("required.png"), 0, 301);
    Frame(1, Png("optional.png"), 0, 302);
    std::vector<TarvoBinariesToDAM> shown;
    bool groupDisabled = false;
    UI().QueueDialogAnswer(
        [&](juce::Component& dialog)
        {
            auto& d = dynamic_cast<InsertImagesDialogComp&>(dialog);
            // In JUCE a button inside a disabled parent reports itself as disabled too, so the
            // parent is asked, to show that the whole group is locked.
            groupDisabled = !ChoiceButton(d, 0, "insert").getParentComponent()->isEnabled() &&
                            ChoiceButton(d, 0, "insert").getToggleState();
            d.ApplyBatchChoice(InsertImagesDialogComp::kIgnoreAll);
            shown = d.GetRows();
            // OK is not pressed, so the dialog ends as a cancel and Send gives false. The rows
            // were copied out before that.
            return 0;
        });
    EXPECT_FALSE(Send());
    EXPECT_TRUE(groupDisabled);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].mandatory);
    EXPECT_FALSE(shown[1].mandatory);
    EXPECT_EQ(shown[0].choice, TarvoBinariesToDAM::kInsert);
    EXPECT_EQ(shown[1].choice, TarvoBinariesToDAM::kIgnore);
}

TEST_F(SendImages, TheDialogRefusesOkForARowToInsertWithoutType)
{
    Frame(0, Png("a.png"));
    Frame(0, Png("b.png"));
    std::vector<std::wstring> alertsWhileOpen;
    std::wstring refused;
    UI().QueueDialogAnswer(
        [&](juce::Component& dialog)
        {
            auto& d = dynamic_cast<InsertImagesDialogComp&>(dialog);
            refused = d.Row(1).fileName;
            EXPECT_EQ(d.Row(0).choice, TarvoBinariesToDAM::kInsert) << "the session inserts by default";
            ChoiceButton(d, 0, "nothing").setToggleState(true, juce::sendNotificationSync);
            ChoiceButton(d, 1, "insert").setToggleState(true, juce::sendNotificationSync);
            // Id 0 clears the combo's selection. Row 0 was put on nothing and needs no type, so
            // only row 1 can be refused.
            TypeCombo(d, 1).setSelectedId(0, juce::sendNotificationSync);
            PressOk(d);
            // Taken while the dialog is still up: the refused OK leaves it open, and the 0
            // returned below then ends it as a cancel.
            alertsWhileOpen = Alerts();
            EXPECT_EQ(d.GetTable().getSelectedRow(), 1) << "the failing row is selected";
            return 0;
        });
    EXPECT_FALSE(Send());
    EXPECT_EQ(alertsWhileOpen, std::vector<std::wstring>{L"The exchange file name '" + refused +
                                                         L"' does not have the binary type selected."});
    EXPECT_TRUE(uploads_.empty());
}

TEST_F(SendImages, AFailedCheckLeavesBoundFramesBoundAndUploadsNothing)
{
    AddEI(301);
    KivraPageItem stale = Frame(0, Png("a.png"), 7777, 301);
    const juce::File gone = Png("gone.png");
    // An unbound frame is what makes the run ask the server about 7777. Its file is deleted next,
    // so it adds no row of its own.
    Frame(1, gone);
    gone.deleteFile();
    ScriptedReply failure;
    failure.error = std::make_pair(36, std::wstring(L"Internal error"));
    StandInServer().ScriptReply(SCCheckBinaryExist::kCode, failure);
    UI().QueueDialogAnswer(1); // the server's error
    EXPECT_TRUE(Send());
    StandInServer().ClearScript(SCCheckBinaryExist::kCode);
    EXPECT_EQ(CountRequests(SCCheckBinaryExist::kCode), 1);
    // Without an answer 7777 cannot be called stale, so the binding is kept.
    EXPECT_EQ(stale.GetBinaryId(), 7777);
    EXPECT_TRUE(uploads_.empty());

    // Answered, the stale frame of the edited entity is offered.
    UI().QueueDialogAnswer(0);
    // False shows that a dialog was opened and cancelled; a run with no row to offer would give
    // true.
    EXPECT_FALSE(Send());
}

TEST_F(SendImages, TheServerListsTheTypesAndCreatesTheBinaryThatBothFramesThenShow)
{
    // Drops the fixture's type list and upload function, so both now go through requests to the
    // server.
    ResetDAMAssetStore();
    const juce::File shared = Png("portada.png");
    KivraPageItem first = Frame(0, shared);
    KivraPageItem second = Frame(1, shared);
    std::vector<juce::String> offered;
    UI().QueueDialogAnswer(
        [&offered](juce::Component& dialog)
        {
            auto& d = dynamic_cast<InsertImagesDialogComp&>(dialog);
            juce::ComboBox& type = TypeCombo(d, 0);
            for (int i = 0; i < type.getNumItems(); ++i)
                offered.push_back(type.getItemText(i));
            ChoiceButton(d, 0, "insert").setToggleState(true, juce::sendNotificationSync);
            type.setSelectedId(3, juce::sendNotificationSync);
            PressOk(d);
            return 0;
        });
    EXPECT_TRUE(Send());
    // The literal is split because a hex escape takes in each hex digit that follows: joined, the
    // f of fico would be read as part of the escape.
    EXPECT_EQ(offered, (std::vector<juce::String>{"Imagen", "PDF",
                                                  juce::String::fromUTF8("Gr\xc3\xa1"
                                                                         "fico")}));
    ASSERT_EQ(CountRequests(SCImportBinaries::kCode), 1);
    const int32_t created = first.GetBinaryId();
    EXPECT_GT(created, 0);
    EXPECT_EQ(second.GetBinaryId(), created);
    EXPECT_TRUE(Model().Store().Find(16, created).has_value()) << "the server has the new binary";

    // The next run finds the binary on the server: nothing is offered.
    Frame(1, shared);
    // Without this the import of the first run would still be counted below.
    StandInServer().ClearRequests();
    EXPECT_TRUE(Send(false));
    EXPECT_EQ(CountRequests(SCCheckBinaryExist::kCode), 1);
    EXPECT_EQ(CountRequests(SCImportBinaries::kCode), 0);
}
