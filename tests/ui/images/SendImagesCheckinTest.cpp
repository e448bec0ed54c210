// The send-images step of the menu check-in, with the check-in workflow on: cancelling the list
// of images stops the check-in before the server hears of it; confirming it lets it go on.
#include "tests/commonVrell/CheckinFixture.h"
#include "tests/ui/images/ImagesFixture.h"

#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/KivraActionUtils.h"
#include "soap/Commands/SCCheckBinaryExist.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "ui/images/NorlaDAMImageProcess.h"
#include "ui/images/TarvoDAMAssetStore.h"

namespace
{
// A checked-out document with one picture becomes the front document, and the workflow's image
// step is wired to the real dialog process. The bool of that step decides: false ends the
// check-in, true lets it go on to the server.
class SendImagesAtCheckin : public CheckinFixture
{
protected:
    SendImagesAtCheckin()
    {
        CheckOut();
        // As the plug-in's load installs it.
        workflow_->sendImagesToDAM = [](KivraDocument& document, bool withMessages)
        { return NorlaDAMImageProcess(document).SendImagesToDAM(withMessages); };
        // Hands out a reference to the fixture's own list, so this function must not stay in the
        // store after the fixture is gone. The destructor's body resets the store before types_ is
        // destroyed.
        DAMAssetStore().fileTypes = [this]() -> const std::vector<TarvoBinaryFileType>& { return types_; };
        DAMAssetStore().importImage = [](const std::wstring&, const std::wstring&, int32_t) { return 7100; };
        AddPicture(1, 0, 0);
        App().SetFrontDocument(hostDoc_);
    }
    ~SendImagesAtCheckin() override { ResetDAMAssetStore(); }

    std::vector<TarvoBinaryFileType> types_{{5, L"Photo"}};
};
} // namespace

TEST_F(SendImagesAtCheckin, CancellingTheImagesStopsTheCheckinUnheard)
{
    UI().QueueDialogAnswer(0);
    KivraActionUtils::CheckInFrontDocument(kivra_checkin::kLayoutAndContent);
    EXPECT_EQ(UI().GetRecorded("dialog").size(), 1u);
    EXPECT_EQ(CountCommands(SCCheckIn::kCode), 0);
    EXPECT_EQ(CountCommands(SCSyncDocPages::kCode), 0);
    EXPECT_TRUE(IsOpen());
    // A loop instead of a check for empty, so that a failure prints the text of each alert.
    for (const auto& alert : UI().GetRecorded("alert"))
        ADD_FAILURE() << "no message: " << juce::String(alert.text.c_str());
}

TEST_F(SendImagesAtCheckin, ConfirmingTheImagesLetsTheCheckinGoOn)
{
    UI().QueueDialogAnswer(
        [](juce::Component& dialog)
        {
            ChoiceButton(dialog, 0, "nothing").setToggleState(true, juce::sendNotificationSync);
            PressOk(dialog);
            return 0;
        });
    // Answers are queued in the order the dialogs open: the images first, then this one.
    UI().QueueDialogAnswer(0); // the change-stage dialog
    KivraActionUtils::CheckInFrontDocument(kivra_checkin::kLayoutAndContent);
    // The log is built before the check so that a wrong count shows which dialogs and alerts came
    // up.
    std::string seen;
    for (const auto& shown : UI().GetRecorded())
        seen += shown.kind + ": " + juce::String(shown.text.c_str()).toStdString() + "\n";
    EXPECT_EQ(CountCommands(SCCheckIn::kCode), 1) << seen;
}
