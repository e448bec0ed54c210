// What the stand-in server answers the item lists' menus and drops, over loopback against the
// demo fixture: an entity renamed, a task assigned (or kept while its document is checked out),
// and a binary's holder through check-out, undo and deletion, each change in the update group.
#include "tests/soap/ServerAccessTestSupport.h"

#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "soap/Commands/SCAssignTask.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCCheckOutBinaries.h"
#include "soap/Commands/SCDeleteBinaries.h"
#include "soap/Commands/SCGetBinaryInfo.h"
#include "soap/Commands/SCSetProperty.h"
#include "soap/Commands/SCUndoCheckoutBinaries.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/NorlasItemAccess.h"
#include "soap/records/ServerObjects.h"
#include "tests/support/TempFolder.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace
{
// The tests fill a command's fields, send it and check the change in two ways: in the update group
// that comes back with the answer, and through the answer's fields or a later query. Send performs
// the command with a temporary download folder, and Group reduces one list of the update group to
// pairs that compare easily. Server state carries over from step to step within a test, so the
// order of the commands matters.
class ItemActionOperationsTest : public testing::Test
{
protected:
    bool Send(SoapCommand& command)
    {
        // The context lives only for this call. It directs files that the answer brings along into
        // the test's own folder, where the check-out test looks for them.
        SoapUserContext transfer;
        transfer.SetTargetFolder(downloads_.Path().wstring());
        return call_.Perform(command, &transfer, false);
    }
    // The objects of one list of the answer's update group (0 changed, 2 removed): (kind, id).
    static std::vector<std::pair<int32_t, int32_t>> Group(const SoapCommand& command, int list)
    {
        std::vector<std::pair<int32_t, int32_t>> objects;
        const norlas__array* entries = GetSubArray(command.GetUpdateGroup(), list);
        for (int i = 0; i < ItemCount(entries); ++i)
        {
            // Each entry is an array that starts with kind and id, so one beginning 6, 3001
            // becomes {6, 3001}; further fields are ignored here.
            const norlas__array* object = GetSubArray(entries, i);
            objects.emplace_back(GetIntItem(object, 0), GetIntItem(object, 1));
        }
        return objects;
    }
    // Asks the server anew instead of relying on the answer to the last command. The result is 0
    // while nobody holds the binary. A failed query is reported but does not stop the test.
    int32_t HolderOf(int32_t binaryId)
    {
        SCGetBinaryInfo info;
        info.Set(SCGetBinaryInfo::BinaryId, binaryId);
        info.Set(SCGetBinaryInfo::Item1, -1);
        EXPECT_TRUE(Send(info));
        return info.Get(SCGetBinaryInfo::CheckedOutBy);
    }

    // Built first and destroyed last, so the session is in place for as long as call_ exists.
    SessionFixture session_;
    TempFolder downloads_{"tarvo-item-actions"};
    TarvoServerCall call_;
};
} // namespace

TEST_F(ItemActionOperationsTest, AnEntityIsRenamedAndAnUnknownOneRefused)
{
    SCSetProperty rename;
    rename.Set(SCSetProperty::ObjectKind, 6);
    rename.Append(SCSetProperty::ObjectIds, 3001);
    rename.Set(SCSetProperty::Key, std::string("Ei.ItemName"));
    rename.Set(SCSetProperty::TextValue, std::wstring(L"Crónica nueva"));
    ASSERT_TRUE(Send(rename));
    ASSERT_EQ(Group(rename, 0), (std::vector<std::pair<int32_t, int32_t>>{{6, 3001}}));
    // The same entry that Group reduced to a pair carries the whole object, so the new name can be
    // read without another query.
    SOInfEntity renamed(GetSubArray(GetSubArray(rename.GetUpdateGroup(), 0), 0));
    EXPECT_EQ(renamed.Get(SOInfEntity::Name), L"Crónica nueva");

    SCSetProperty unknown;
    unknown.Set(SCSetProperty::ObjectKind, 6);
    unknown.Append(SCSetProperty::ObjectIds, 999999);
    unknown.Set(SCSetProperty::Key, std::string("Ei.ItemName"));
    unknown.Set(SCSetProperty::TextValue, std::wstring(L"x"));
    // An id that does not exist makes the call itself fail, and the reason is then in the
    // command's error code.
    EXPECT_FALSE(Send(unknown));
    EXPECT_EQ(unknown.GetErrorCode(), ERR_UPDATEDB);
}

TEST_F(ItemActionOperationsTest, ATaskIsKeptWhileItsDocumentIsCheckedOut)
{
    SCAssignTask assign;
    assign.Set(SCAssignTask::TaskId, 9502);
    assign.Set(SCAssignTask::UserId, 3);
    ASSERT_TRUE(Send(assign));
    // The flag is false when the task went to the new user and true when it was kept, as the
    // second half shows.
    EXPECT_FALSE(assign.Get(SCAssignTask::Assigned));
    ASSERT_EQ(Group(assign, 0), (std::vector<std::pair<int32_t, int32_t>>{{12, 9502}}));
    // The entry in the update group already carries the new user id, 3.
    EXPECT_EQ(SOTask(GetSubArray(GetSubArray(assign.GetUpdateGroup(), 0), 0)).Get(SOTask::Item4), 3);

    // Task 9501's pages are document 101's: checked out, the task stays with its receptor.
    SCCheckOut checkout;
    checkout.Set(SCCheckOut::CheckOutLayout, true);
    checkout.Set(SCCheckOut::CheckOutContent, true);
    checkout.Append(SCCheckOut::PageIds, 1003);
    // Streams the error code and text, since a failed check-out would make the rest of the test
    // meaningless.
    ASSERT_TRUE(Send(checkout)) << checkout.GetErrorCode() << " " << WideToUtf8(checkout.GetErrorText());
    SCAssignTask refused;
    refused.Set(SCAssignTask::TaskId, 9501);
    refused.Set(SCAssignTask::UserId, 3);
    // Keeping the task is a regular answer and not an error: Send succeeds, and only the flag and
    // the empty change list tell that nothing was assigned.
    ASSERT_TRUE(Send(refused));
    EXPECT_TRUE(refused.Get(SCAssignTask::Assigned));
    EXPECT_TRUE(Group(refused, 0).empty());
}

TEST_F(ItemActionOperationsTest, ABinaryIsHeldFromCheckOutToUndoThenDeleted)
{
    // Establishes that the binary starts out free, so the holder found later is the result of the
    // check-out.
    EXPECT_EQ(HolderOf(5002), 0);
    SCCheckOutBinaries checkout;
    checkout.Append(SCCheckOutBinaries::BinaryIds, 5002);
    checkout.Set(SCCheckOutBinaries::Item1, false);
    checkout.Set(SCCheckOutBinaries::Item2, -1);
    ASSERT_TRUE(Send(checkout));
    SDInfoBinaries row;
    ASSERT_TRUE(checkout.GetElement(SCCheckOutBinaries::Binaries, 0, row));
    EXPECT_EQ(row.Get(SDInfoBinaries::File), L"logo-edn.png");
    // The answer names the file in its row, and the content has to arrive under that name in the
    // folder set by Send.
    EXPECT_TRUE(std::filesystem::exists(downloads_.Path() / "logo-edn.png"));
    EXPECT_EQ(Group(checkout, 0), (std::vector<std::pair<int32_t, int32_t>>{{16, 5002}}));
    EXPECT_EQ(HolderOf(5002), 5);

    SCUndoCheckoutBinaries undo;
    undo.Append(SCUndoCheckoutBinaries::BinaryIds, 5002);
    ASSERT_TRUE(Send(undo));
    // The holder is back to 0, so the deletion below acts on a binary that nobody holds.
    EXPECT_EQ(HolderOf(5002), 0);

    SCDeleteBinaries remove;
    remove.Set(SCDeleteBinaries::BinaryId, 5002);
    ASSERT_TRUE(Send(remove));
    // A deletion is reported in list 2, with the same kind 16 that the check-out reported in list
    // 0.
    EXPECT_EQ(Group(remove, 2), (std::vector<std::pair<int32_t, int32_t>>{{16, 5002}}));
    // Queried directly because HolderOf expects success, while here the query has to fail.
    SCGetBinaryInfo gone;
    gone.Set(SCGetBinaryInfo::BinaryId, 5002);
    EXPECT_FALSE(Send(gone));
}
