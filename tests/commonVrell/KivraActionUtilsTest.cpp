// The document workflow as the Tarvo menu runs it on the stack, and the EI work on the selected
// boxes, against the stand-in server with document 100 checked out.

#include "tests/commonVrell/CheckinFixture.h"

#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/KivraActionUtils.h"
#include "commonVrell/orders/KivraEIFromSelection.h"

#include "soap/Commands/SCCheckDeletedObjects.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCreateEI.h"
#include "soap/Commands/SCUndoCheckOut.h"
#include "soap/records/AssetRecords.h"
#include "tools/content-server/WireRecord.h"

namespace
{
// Runs the menu's document commands and the EI commands on a checked-out document and judges them
// by the commands sent, the alerts shown and the EI each box ends up bound to. The constructor
// performs the check-out, so each test starts with that document open. Tests that need boxes
// create them bound to a chosen EI, select them in the application and then call the command,
// which takes its input from the selection. Where a dialog would ask for the new EI's data, a
// workflow callback answers in its place.
class ActionUtils : public CheckinFixture
{
protected:
    ActionUtils() { CheckOut(); }

    // Keeps the order in which the alerts appeared, so comparing the whole list also shows that no
    // further alert came up.
    std::vector<std::wstring> AlertTexts()
    {
        std::vector<std::wstring> texts;
        for (const auto& alert : UI().GetRecorded("alert"))
            texts.push_back(alert.text);
        return texts;
    }

    // The EI type is written separately after the frame is made, so a test can give a box an EI
    // and a type that the server's data does not pair.
    host::UID Box(int page, int32_t eiId, int32_t eiType)
    {
        const host::UID frame = AddTextFrame(page, eiId, u"Texto");
        KivraPageItem(hostDoc_, frame).SetEIType(eiType);
        return frame;
    }
};
} // namespace

TEST_F(ActionUtils, ADocumentWithNothingCheckedOutIsNeitherCheckedInNorUndone)
{
    host::Document& other = App().NewDocument(L"Nothing", 1);
    KivraDocument empty(&other, host::Database::kRootUID);
    // Gives the new document a server id and the layout kind, so that the missing check-out is
    // what stops both commands.
    empty.SetDocId(101);
    empty.SetDocKind(kKivraDocLayout);
    KivraActionUtils::CheckInDocument(empty, kivra_checkin::kLayoutAndContent);
    KivraActionUtils::UndoCheckOutDocument(empty);
    EXPECT_TRUE(Commands().empty());
    // Neither command may even show an alert: with nothing checked out they return silently.
    EXPECT_TRUE(UI().GetRecorded().empty());
}

TEST_F(ActionUtils, TheFrontDocumentsCheckInSendsItsEIsAndPages)
{
    App().SetFrontDocument(hostDoc_);
    UI().QueueDialogAnswer(0); // the change-stage dialog, cancelled: the check-in goes on
    KivraActionUtils::CheckInFrontDocument(kivra_checkin::kLayoutAndContent);
    EXPECT_EQ(CountCommands(SCCheckIn::kCode), 1);
    // A completed check-in closes the local document, which tells it apart from one that stopped
    // after sending.
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(ActionUtils, UndoGivesEveryEIBackAndClosesTheDocument)
{
    App().SetFrontDocument(hostDoc_);
    KivraActionUtils::UndoCheckOutFrontDocument();
    EXPECT_EQ(CountCommands(SCUndoCheckOut::kCode), 1);
    EXPECT_FALSE(IsOpen());
}

TEST_F(ActionUtils, UndoOfAllDocumentsAsksNothingForOneDocument)
{
    App().SetFrontDocument(hostDoc_);
    KivraActionUtils::UndoCheckOutAllDocuments();
    EXPECT_EQ(CountCommands(SCUndoCheckOut::kCode), 1);
    EXPECT_TRUE(UI().GetRecorded("alert").empty());
}

TEST_F(ActionUtils, TheSelectedBoxCheckOutNeedsBoxesOfOtherEIs)
{
    // Nothing is selected yet, which brings up the first of the two alerts expected below.
    KivraActionUtils::CheckOutSelectedBoxes(doc_, {.layout = true, .content = true});
    // A box of the page's own EI is treated like one without an EI, so this selection brings up
    // the second alert.
    const host::UID pageBox = Box(1, kPageEI1, 1);
    App().SetSelection({pageBox});
    KivraActionUtils::CheckOutSelectedBoxes(doc_, {.layout = true, .content = true});
    EXPECT_EQ(AlertTexts(), (std::vector<std::wstring>{L"You must select some items to checkout.",
                                                       L"Selected items does not belongs to any EI."}));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ActionUtils, EIsDeletedOnTheServerLeaveTheDocument)
{
    // Adds an EI to the document alone; the server's answer is what marks it as gone.
    doc_.SetEIInfo(9999, 9999, kPage1, true, true);
    const host::UID gone = Box(1, 9999, 3);
    KivraActionUtils::CheckDeletedEIs(doc_);
    const RecordedRequest request = LastRequest(SCCheckDeletedObjects::kCode);
    // Pairs of id and kind in the order sent. The vector comparison fixes that order too, with the
    // added EI at the end.
    std::vector<std::pair<int32_t, int32_t>> sent;
    for (const WireItem& object : wire::Get(request.params, SCCheckDeletedObjects::Objects))
        sent.emplace_back(wire::Get(object, SDObject::ObjectId), wire::Get(object, SDObject::ObjectKind));
    EXPECT_EQ(sent,
              (std::vector<std::pair<int32_t, int32_t>>{
                  {kPageEI1, 6}, {kPageEI2, 6}, {kHeadline, 6}, {kPhoto, 6}, {kArticle, 6}, {9999, 6}}));
    std::set<int32_t> left;
    doc_.GetAllEIIds(left);
    EXPECT_FALSE(left.contains(9999));
    EXPECT_TRUE(left.contains(kHeadline));
    EXPECT_EQ(KivraPageItem(hostDoc_, gone).GetEIId(), kPageEI1) << "the box goes to its page's EI";
}

TEST_F(ActionUtils, ADocumentWithoutEIsStillAsksTheServer)
{
    doc_.ClearEIs();
    KivraActionUtils::CheckDeletedEIs(doc_);
    EXPECT_EQ(CountCommands(SCCheckDeletedObjects::kCode), 1);
    EXPECT_TRUE(
        wire::Get(LastRequest(SCCheckDeletedObjects::kCode).params, SCCheckDeletedObjects::Objects).empty());
}

TEST_F(ActionUtils, CreatingAnEIFromPageBoxesSendsItAndBindsTheBoxes)
{
    // This instance id comes back as PubInstanceId in the request checked below.
    doc_.SetInstPupId(1);
    const host::UID first = Box(1, kPageEI1, 1);
    // EI 0 marks an unbound box. Together with the page EI's box above it covers the two kinds of
    // box that may join a new EI.
    const host::UID second = Box(1, 0, 0);
    App().SetSelection({first, second});
    workflow_->askNewEI = [](KivraDocument&, int32_t pageId, const std::wstring& pageName)
    {
        EXPECT_EQ(pageId, kPage1);
        (void)pageName;
        // The answer travels into the request: 101 becomes EntityTypeId, 7 becomes SchemaId and
        // true becomes IsTemplate.
        return std::optional<WorkflowSeams::NewEI>({L"Nueva noticia", 101, 7, true});
    };
    KivraEIFromSelection::CreateEIFromSelection(doc_);

    const RecordedRequest request = LastRequest(SCCreateEI::kCode);
    EXPECT_EQ(wire::Get(request.params, SCCreateEI::Name), L"Nueva noticia");
    EXPECT_EQ(wire::Get(request.params, SCCreateEI::UserId), 5);
    EXPECT_EQ(wire::Get(request.params, SCCreateEI::SchemaId), 7);
    EXPECT_EQ(wire::Get(request.params, SCCreateEI::PubInstanceId), 1);
    EXPECT_EQ(wire::Get(request.params, SCCreateEI::Item7), kPage1);
    EXPECT_EQ(wire::Get(request.params, SCCreateEI::EntityTypeId), 101);
    EXPECT_TRUE(wire::Get(request.params, SCCreateEI::IsTemplate));
    EXPECT_TRUE(wire::Get(request.params, SCCreateEI::Item11));
    EXPECT_TRUE(wire::Get(request.params, SCCreateEI::Item12));
    EXPECT_TRUE(wire::Get(request.params, SCCreateEI::Item13));

    std::set<int32_t> all;
    doc_.GetAllEIIds(all);
    // The set is sorted, so its last element is the highest id. Taking that for the new EI relies
    // on the server numbering upwards, which the comparison with kArticle guards.
    const int32_t created = *all.rbegin();
    EXPECT_GT(created, kArticle);
    EXPECT_TRUE(doc_.IsEIFlagA(created) && doc_.IsEIFlagB(created));
    EXPECT_EQ(doc_.GetEIKind(created), 101);
    EXPECT_EQ(doc_.GetEIPageId(created), kPage1);
    for (host::UID box : {first, second})
    {
        // Both boxes move to the new EI, the first one away from its page's EI, and take the type
        // 101 from the dialog's answer.
        EXPECT_EQ(KivraPageItem(hostDoc_, box).GetEIId(), created);
        EXPECT_EQ(KivraPageItem(hostDoc_, box).GetEIType(), 101);
    }
    ASSERT_EQ(UI().GetRecorded("alert").size(), 1u);
    EXPECT_EQ(UI().GetRecorded("alert")[0].title, L"Create EI");
    EXPECT_EQ(UI().GetRecorded("alert")[0].text, L"The information Item was successfully inserted.");
}

TEST_F(ActionUtils, ACancelledOrRefusedEIChangesNothing)
{
    const host::UID box = Box(1, 0, 0);
    App().SetSelection({box});
    // The dialog is not built: cancelled.
    KivraEIFromSelection::CreateEIFromSelection(doc_);
    EXPECT_EQ(CountCommands(SCCreateEI::kCode), 0);
    EXPECT_EQ(KivraPageItem(hostDoc_, box).GetEIId(), 0);

    // Now the dialog is answered, but the server refuses, so the command gets as far as the
    // request and no further.
    ScriptedReply refused;
    refused.error = {14, L"No"};
    StandInServer().ScriptReply(SCCreateEI::kCode, refused);
    workflow_->askNewEI = [](KivraDocument&, int32_t, const std::wstring&) {
        return std::optional<WorkflowSeams::NewEI>({L"X", 101, 1, false});
    };
    std::set<int32_t> before;
    doc_.GetAllEIIds(before);
    KivraEIFromSelection::CreateEIFromSelection(doc_);
    std::set<int32_t> after;
    doc_.GetAllEIIds(after);
    // The cancelled attempt sent nothing, so the one request counted is the refused one.
    EXPECT_EQ(CountCommands(SCCreateEI::kCode), 1);
    // The document's EI list and the box are changed after the server has agreed; a refusal must
    // leave no half-made EI behind.
    EXPECT_EQ(before, after);
    EXPECT_EQ(KivraPageItem(hostDoc_, box).GetEIId(), 0);
}

TEST_F(ActionUtils, BoxesOfOtherEIsCannotJoinANewEI)
{
    App().SetSelection({Box(1, kHeadline, 3)});
    workflow_->askNewEI = [](KivraDocument&, int32_t, const std::wstring&)
    {
        // The selection has to be rejected before the user is asked for anything, so reaching this
        // callback is itself the failure. The empty result merely satisfies the return type.
        ADD_FAILURE() << "no dialog";
        return std::optional<WorkflowSeams::NewEI>();
    };
    KivraEIFromSelection::CreateEIFromSelection(doc_);
    EXPECT_EQ(AlertTexts(), std::vector<std::wstring>{
                                L"You can not do this operation selected items belongs to other ei."});
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ActionUtils, ARememberedEIServesOneInsertionPointAttempt)
{
    const host::UID box = Box(1, kHeadline, 101);
    App().SetSelection({box});
    KivraEIFromSelection::RememberInsertionPointEI(doc_);
    // The flag decides whether the remembered EI counts: the same document and selection give yes
    // with true and no with false.
    EXPECT_TRUE(KivraEIFromSelection::CanCreateInsertionPoint(doc_, true));
    EXPECT_FALSE(KivraEIFromSelection::CanCreateInsertionPoint(doc_, false));
    // The attempt fails because no text tool is active, yet it uses up the remembered EI, which is
    // why the question answered with yes above is answered with no afterwards.
    KivraEIFromSelection::CreateInsertionPoint(doc_, false);
    EXPECT_EQ(AlertTexts(), std::vector<std::wstring>{L"The text selection tool must be active."});
    EXPECT_FALSE(KivraEIFromSelection::CanCreateInsertionPoint(doc_, true));

    // Two boxes of different EIs leave no single EI to remember.
    App().SetSelection({box, Box(1, kArticle, 102)});
    KivraEIFromSelection::RememberInsertionPointEI(doc_);
    // The alert of the earlier attempt is still in the list, so the last entry is the one to look
    // at.
    EXPECT_EQ(AlertTexts().back(), L"You must select one entity information.");
}
