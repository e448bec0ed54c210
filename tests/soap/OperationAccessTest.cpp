// Typed parameters and results of the operation classes, on requests and responses built in
// memory; the exchanges themselves are covered over loopback by the lookup tests.
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCCreateEI.h"
#include "soap/Commands/SCExportGroup.h"
#include "soap/Commands/SCGetDefAuxDataInstPub.h"
#include "soap/Commands/SCGetEIs.h"
#include "soap/Commands/SCGetPagesToCheckout.h"
#include "soap/Commands/SCGetQueriesBinaryData.h"
#include "soap/Commands/SCGetSchemas.h"
#include "soap/Commands/SCGetSchemasTrans.h"
#include "soap/Commands/SCGetUserPref.h"
#include "soap/Commands/SCGetUsers.h"
#include "soap/Commands/SCSetPresets.h"
#include "soap/Commands/SCSetProperty.h"
#include "soap/Commands/SCSetUserPref.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/records/ServerObjects.h"

#include "common/NorlaException.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tools/content-server/WireItem.h"

#include <gtest/gtest.h>

namespace
{
using W = WireItem;

// A heap response (owned by the command it is given to) whose data are the items.
norlas__CResponseData* Response(std::vector<WireItem> data)
{
    // Each item becomes one position of the answer's data, which the result getters of a command
    // index. No gSOAP context is involved, hence the null first argument and the plain new.
    auto* response = new norlas__CResponseData();
    response->mData = MakeSoapArray(nullptr, W::Array(std::move(data)));
    return response;
}

WireItem Sent(SoapCommand& command)
{
    // Reads the parameters after PrepareRequest, so the tests compare what would travel and not
    // merely what was set. Some tests call this repeatedly on one command, changing a value in
    // between.
    return ReadWireItem(command.PrepareRequest()->mParams);
}

WireItem Preference(int32_t type, int32_t first, int32_t second, const std::wstring& key, WireItem value)
{
    // Builds a stored preference in the shape the server returns: type at 0, value at 6, the two
    // ints at 9 and 10, the key at 11. The positions in between keep the default item.
    std::vector<WireItem> items(12);
    items[0] = W::Int(type);
    items[6] = std::move(value);
    items[9] = W::Int(first);
    items[10] = W::Int(second);
    items[11] = W::String(key);
    return W::Array(std::move(items));
}
} // namespace

TEST(OperationAccessTest, CheckOutSendsItsFlagsAndIdsAndReadsTheDocumentsToDownload)
{
    SCCheckOut command;
    command.Set(SCCheckOut::ReadOnly, false);
    command.Set(SCCheckOut::CheckOutLayout, true);
    command.Set(SCCheckOut::CheckOutContent, true);
    // Append builds a list inside the one position, so two calls give a nested array with 11 and
    // 12, whereas Set fills the position with a plain value.
    command.Append(SCCheckOut::PageIds, 11);
    command.Append(SCCheckOut::PageIds, 12);
    command.Set(SCCheckOut::SessionValue, 3);
    command.Set(SCCheckOut::AllEntities, false);
    command.Set(SCCheckOut::StageId, 7);
    // No entity ids: that position and position 5 travel as placeholders, not as empty lists.
    EXPECT_EQ(Sent(command),
              W::Array({W::Bool(false), W::Bool(true), W::Bool(true), W::Array({W::Int(11), W::Int(12)}),
                        W::Empty(), W::Empty(), W::Int(3), W::Bool(false), W::Int(7)}));

    std::vector<WireItem> document(SDInfoDoc::kItemCount);
    document[0] = W::Int(40);
    document[2] = W::String(L"p40.tdoc");
    // The answer's first position holds a list with one real record and a bare 5, which stands for
    // an entry that cannot be read as a record.
    command.SetResponse(Response({W::Array({W::Array(document), W::Int(5)})}));
    // Count gives the length of the list and includes the entry that is no record, so a loop over
    // it must check what GetElement returns.
    EXPECT_EQ(command.Count(SCCheckOut::Documents), 2);
    SDInfoDoc first;
    ASSERT_TRUE(command.GetElement(SCCheckOut::Documents, 0, first));
    EXPECT_EQ(first.Get(SDInfoDoc::DocumentId), 40);
    EXPECT_EQ(first.Get(SDInfoDoc::FileReference), L"p40.tdoc");

    // An entry that is no record, and an index beyond the list, leave the record as it was.
    SDInfoDoc untouched;
    untouched.Set(SDInfoDoc::DocumentId, 99);
    EXPECT_FALSE(command.GetElement(SCCheckOut::Documents, 1, untouched));
    EXPECT_FALSE(command.GetElement(SCCheckOut::Documents, 2, untouched));
    EXPECT_FALSE(command.GetElement(SCCheckOut::Documents, -1, untouched));
    EXPECT_EQ(untouched.Get(SDInfoDoc::DocumentId), 99);
}

TEST(OperationAccessTest, GettersOfACommandWithoutAnswerGiveDefaults)
{
    SCCreateEI command;
    command.Set(SCCreateEI::EntityTypeId, 4);
    // GetParam reads back what was set on the request, while Get reads the answer. There is none
    // yet, so Get gives 0 rather than failing.
    EXPECT_EQ(command.GetParam(SCCreateEI::EntityTypeId), 4);
    EXPECT_EQ(command.Get(SCCreateEI::EntityId), 0);
    SCCheckIn checkIn;
    SDInfoDoc document;
    // A value set beforehand shows that a failed read leaves the caller's record alone instead of
    // clearing it.
    document.Set(SDInfoDoc::DocumentId, 8);
    EXPECT_FALSE(checkIn.GetRecord(SCCheckIn::CheckedIn, document));
    EXPECT_EQ(document.Get(SDInfoDoc::DocumentId), 8);
    SCGetSchemasTrans translations;
    EXPECT_TRUE(translations.Get(SCGetSchemasTrans::Catalogue).empty());

    // An item of another kind reads as the default too.
    command.SetResponse(Response({W::String(L"12"), W::Int(3)}));
    // The text "12" is not converted to a number. The position after it is still read normally, so
    // one odd item does not spoil the rest.
    EXPECT_EQ(command.Get(SCCreateEI::EntityId), 0);
    EXPECT_EQ(command.Get(SCCreateEI::Item1), 3);
}

TEST(OperationAccessTest, CheckInSendsRecordsAndReadsItsOwnEntityListBack)
{
    SCCheckIn command;
    SDInfoDoc document;
    document.Set(SDInfoDoc::DocumentId, 30);
    command.Set(SCCheckIn::Document, document);
    for (int32_t id : {301, 302})
    {
        SDInfoEI entity;
        entity.Set(SDInfoEI::EIId, id);
        command.Append(SCCheckIn::Entities, entity);
    }
    // The cast picks the constructor that takes an existing array, here a null one; the default
    // constructor used above gives a record that can be filled.
    SDInfoEI none(static_cast<norlas__array*>(nullptr));
    command.Append(SCCheckIn::Entities, none); // a record without an array adds nothing
    ASSERT_EQ(command.CountParam(SCCheckIn::Entities), 2);
    SDInfoEI second;
    // Reads from the request's own list, not from an answer: no response has been set at this
    // point.
    ASSERT_TRUE(command.GetParamElement(SCCheckIn::Entities, 1, second));
    EXPECT_EQ(second.Get(SDInfoEI::EIId), 302);

    // Every position of a sent record reaches the server.
    const WireItem sent = Sent(command);
    const WireItem& sentDocument = sent.items[1];
    // Only the id was set, yet the record travels at full length, with Empty in the unset
    // positions, so each value stays at its own index.
    ASSERT_EQ(sentDocument.items.size(), static_cast<size_t>(SDInfoDoc::kItemCount));
    EXPECT_EQ(sentDocument.items[0], W::Int(30));
    EXPECT_EQ(sentDocument.items[1], W::Empty());
    EXPECT_EQ(sent.items[10].items[0].items[0], W::Int(301));

    std::vector<WireItem> answered(SDInfoDoc::kItemCount);
    // Position 1 is the version, as the read through SDInfoDoc::Version below confirms.
    answered[1] = W::Int(6);
    command.SetResponse(Response({W::Array(answered)}));
    SDInfoDoc checkedIn;
    ASSERT_TRUE(command.GetRecord(SCCheckIn::CheckedIn, checkedIn));
    EXPECT_EQ(checkedIn.Get(SDInfoDoc::Version), 6);
}

TEST(OperationAccessTest, AddingAnIntToAPositionHoldingAnIntMakesAOneElementList)
{
    // The command is given a request it does not own and works directly on it, which is why the
    // result is read from request.mParams and not through Sent.
    norlas__CRequest request;
    request.mParams = MakeSoapArray(nullptr, W::Array({W::Int(5)}));
    SCUnlockDocument command(&request);
    command.Append(SCUnlockDocument::DocumentIds, 9);
    // The 5 is replaced, not kept as a first element: [5] becomes [[9]].
    EXPECT_EQ(ReadWireItem(request.mParams), W::Array({W::Array({W::Int(9)})}));
}

TEST(OperationAccessTest, SchemaListAsksForAllAndPreselectsNoneWithoutAnswer)
{
    SCGetSchemas command;
    // The constructor fills in -1, so a caller who sets nothing still sends it.
    EXPECT_EQ(command.GetParam(SCGetSchemas::Item0), -1);
    // Three outcomes to keep apart: -1 without an answer, 0 when the answer has no second
    // position, and the value itself, 4 here, when it has one.
    EXPECT_EQ(command.GetPreselectedSchemaId(), -1);
    command.SetResponse(Response({W::Array({})}));
    EXPECT_EQ(command.GetPreselectedSchemaId(), 0);
    command.SetResponse(Response({W::Array({}), W::Int(4)}));
    EXPECT_EQ(command.GetPreselectedSchemaId(), 4);

    norlas__CRequest request;
    request.mParams = MakeSoapArray(nullptr, W::Array({W::Int(2), W::Int(5)}));
    // Wrapping an existing request must not apply the constructor's default, or the 2 in it would
    // be overwritten with -1.
    SCGetSchemas borrowed(&request);
    EXPECT_EQ(borrowed.GetParam(SCGetSchemas::Item0), 2);
}

TEST(OperationAccessTest, PagesToCheckOutCollectObjectsAndRefuseARequestWithoutParameters)
{
    SCGetPagesToCheckout command;
    SDObject object;
    object.Set(SDObject::ObjectId, 21);
    object.Set(SDObject::ObjectKind, 7);
    command.AddObject(object);
    // The test sets only id 21 and kind 7. The Empty and the 14 after them come with the record as
    // AddObject sends it, nested in a list at the first position.
    EXPECT_EQ(Sent(command),
              W::Array({W::Array({W::Array({W::Int(21), W::Int(7), W::Empty(), W::Int(14)})})}));

    // A request as constructed, without a parameter array, so there is nowhere to add the object.
    norlas__CRequest bare;
    SCGetPagesToCheckout borrowed(&bare);
    // Written out instead of using a throw macro because the code and the exact message are both
    // checked; FAIL catches the case where nothing is thrown.
    try
    {
        borrowed.AddObject(object);
        FAIL() << "no exception";
    }
    catch (const NorlaException& e)
    {
        EXPECT_EQ(e.Code(), ERR_ERROR_INTERNO);
        EXPECT_STREQ(e.what(), "TarvoDev: Response data is null.");
    }
}

TEST(OperationAccessTest, ExportGroupFindsTheFirstParameterWithExactlyThatName)
{
    SCExportGroup command;
    SDExportParam found;
    // Without an answer, and below with an empty list, the search reports false rather than
    // raising an error.
    EXPECT_FALSE(command.FindParameter(L"URL", found));
    command.SetResponse(Response({W::Array({})}));
    EXPECT_FALSE(command.FindParameter(L"URL", found));

    // Name at position 0 and value at 2; the gap between them is Missing.
    auto parameter = [](const wchar_t* name, const wchar_t* value) {
        return W::Array({W::String(name), W::Missing(), W::String(value)});
    };
    // "url" comes first to show that case matters, and "URL" appears twice to show that the
    // earlier entry wins.
    command.SetResponse(Response({W::Array(
        {parameter(L"url", L"lower"), parameter(L"URL", L"first"), parameter(L"URL", L"second")})}));
    ASSERT_TRUE(command.FindParameter(L"URL", found));
    EXPECT_EQ(found.Get(SDExportParam::Value), L"first");
    // Neither a shorter nor a longer name may match. The failed searches also leave the earlier
    // result in place, as the last line checks.
    EXPECT_FALSE(command.FindParameter(L"UR", found));
    EXPECT_FALSE(command.FindParameter(L"URLs", found));
    EXPECT_EQ(found.Get(SDExportParam::Value), L"first");
}

TEST(OperationAccessTest, UserPreferencesAreFoundOnTypeIntsAndKey)
{
    // The two ints are left unset, and unset has to match the 0 that the server's entries carry.
    SOAuxData wanted;
    wanted.SetId(39);
    wanted.SetKey(L"ItemList");
    SCGetUserPref command;
    command.Append(SCGetUserPref::Wanted, wanted);
    EXPECT_EQ(command.GetValueText(wanted), L"");
    command.SetResponse(Response({W::Array({})}));
    EXPECT_EQ(command.GetValueText(wanted), L"");

    // Each of the first two entries differs from the wanted one in a single part, an int and then
    // the key. The third is the match, and the fourth, equal to it, must not replace it. The last
    // has no key and a number as its value.
    command.SetResponse(Response({W::Array({
        Preference(39, 1, 0, L"ItemList", W::String(L"other ints")),
        Preference(39, 0, 0, L"ItemLists", W::String(L"other key")),
        Preference(39, 0, 0, L"ItemList", W::String(L"<layout/>")),
        Preference(39, 0, 0, L"ItemList", W::String(L"later")),
        Preference(23, 0, 0, L"", W::Double(2.5)),
    })}));
    EXPECT_EQ(command.GetValueText(wanted), L"<layout/>");
    SOAuxData zoom;
    zoom.SetId(23);
    // A number is turned into text with six decimals, so 2.5 reads as "2.500000".
    EXPECT_EQ(command.GetValueText(zoom), L"2.500000");
    // One differing int is enough to lose the match, since the stored entry has 0 in both. The
    // text getter then gives an empty string.
    zoom.SetInt10(1);
    SOAuxData out;
    EXPECT_FALSE(command.Find(zoom, out));
    EXPECT_EQ(command.GetValueText(zoom), L"");
}

TEST(OperationAccessTest, UserPreferencesAreStoredByKeyOrByInts)
{
    SCSetUserPref command;
    // The overloads decide what identifies the preference: here a key, in the next two calls a
    // pair of ints. The type of the last argument decides how the value travels: text, int or
    // double.
    command.AddPreference(39, "ItemList", L"<layout/>");
    command.AddPreference(25, 1, 2, 7);
    command.AddPreference(23, 0, 0, 1.5);
    const WireItem sent = Sent(command);
    ASSERT_EQ(sent.items.size(), 1u);
    ASSERT_EQ(sent.items[0].items.size(), 3u);
    const auto& byKey = sent.items[0].items[0].items;
    ASSERT_EQ(byKey.size(), static_cast<size_t>(SOAuxData::kItemCount));
    EXPECT_EQ(byKey[0], W::Int(39));
    EXPECT_EQ(byKey[6], W::String(L"<layout/>"));
    EXPECT_EQ(byKey[11], W::String(L"ItemList"));
    // A preference stored by key sends its ints as Empty, not as 0.
    EXPECT_EQ(byKey[9], W::Empty());
    const auto& byInts = sent.items[0].items[1].items;
    // From the call with 25, 1, 2, 7: the last argument is the value at position 6, and 1 and 2 go
    // to positions 9 and 10.
    EXPECT_EQ(byInts[6], W::Int(7));
    EXPECT_EQ(byInts[9], W::Int(1));
    EXPECT_EQ(byInts[10], W::Int(2));
    EXPECT_EQ(sent.items[0].items[2].items[6], W::Double(1.5));
}

TEST(OperationAccessTest, RecordsAndGroupsDirectlyInTheData)
{
    SCGetUsers users;
    EXPECT_EQ(users.GetRecordCount(), 0);
    // The records are the data positions themselves, with no list around them, so the record count
    // is simply the number of positions.
    users.SetResponse(
        Response({W::Array({W::Int(13), W::Int(1), W::Missing(), W::Missing(), W::String(L"Ana")}),
                  W::Array({W::Int(13), W::Int(2), W::Missing(), W::Missing(), W::String(L"Bo")})}));
    ASSERT_EQ(users.GetRecordCount(), 2);
    SOUser user;
    ASSERT_TRUE(users.GetRecord(1, user));
    EXPECT_EQ(user.Get(SOUser::Id), 2);
    EXPECT_EQ(user.Get(SOUser::Name), L"Bo");
    EXPECT_FALSE(users.GetRecord(2, user));

    SCGetQueriesBinaryData pairs;
    // Five items make two whole pairs, and the single one left over is ignored. Pair 1 starts at
    // position 2, which gives 2 and "two".
    pairs.SetResponse(Response({W::Int(1), W::String(L"one"), W::Int(2), W::String(L"two"), W::Int(3)}));
    ASSERT_EQ(pairs.GetPairCount(), 2);
    EXPECT_EQ(pairs.GetId(1), 2);
    EXPECT_EQ(pairs.GetText(1), L"two");

    SCGetDefAuxDataInstPub groups;
    // Groups take four positions each: two ints, a text and an int. Six items therefore make one
    // group, and the remaining 5 and 6 are not counted.
    groups.SetResponse(
        Response({W::Int(1), W::Int(2), W::String(L"Section"), W::Int(4), W::Int(5), W::Int(6)}));
    ASSERT_EQ(groups.GetGroupCount(), 1);
    EXPECT_EQ(groups.GetFirstInt(0), 1);
    EXPECT_EQ(groups.GetSecondInt(0), 2);
    EXPECT_EQ(groups.GetText(0), L"Section");
    EXPECT_EQ(groups.GetLastInt(0), 4);
}

TEST(OperationAccessTest, ServerObjectsOfAListAreMadeByKind)
{
    SCGetEIs command;
    // The first item of an entry is its kind and the second its id. Kind 6 makes an entity; the
    // entry of kind 11 and the bare 6, which is no record at all, make nothing.
    command.SetResponse(Response({W::Array({
        W::Array({W::Int(6), W::Int(501), W::Missing(), W::Missing(), W::Missing(), W::Missing(),
                  W::Missing(), W::Missing(), W::String(L"Lead story")}),
        W::Array({W::Int(11), W::Int(9)}),
        W::Int(6),
    })}));
    // All three entries are counted, though only one becomes an object, so callers have to expect
    // null from GetObject within the count.
    ASSERT_EQ(command.Count(SCGetEIs::Entities), 3);
    const auto entity = command.GetObject(SCGetEIs::Entities, 0);
    // Checked with ASSERT because the lines after it dereference the pointer.
    ASSERT_NE(dynamic_cast<SOInfEntity*>(entity.get()), nullptr);
    EXPECT_EQ(entity->Get(SOBase::Id), 501);
    EXPECT_EQ(entity->Get(SOInfEntity::Name), L"Lead story");
    EXPECT_EQ(command.GetObject(SCGetEIs::Entities, 1), nullptr);
    EXPECT_EQ(command.GetObject(SCGetEIs::Entities, 2), nullptr);
    EXPECT_EQ(command.GetObject(SCGetEIs::Entities, 3), nullptr);
}

TEST(OperationAccessTest, PropertyValuesTravelInTheKindOfTheirType)
{
    SCSetProperty command;
    command.Set(SCSetProperty::ObjectKind, 5);
    command.Append(SCSetProperty::ObjectIds, 61);
    command.Set(SCSetProperty::Key, "Observaciones");
    // The decimal and the date set on the next line share one position, so the later call replaces
    // the earlier: the expected parameters hold the date and no trace of 2.5.
    command.Set(SCSetProperty::DecimalValue, 2.5);
    command.Set(SCSetProperty::DateValue, "2026-03-01");
    EXPECT_EQ(Sent(command), W::Array({W::Int(5), W::Array({W::Int(61)}), W::CString("Observaciones"),
                                       W::Date("2026-03-01")}));

    SDPropAuxData auxData;
    auxData.Set(SDPropAuxData::DefinitionId, 12);
    command.Set(SCSetProperty::AuxDataValue, auxData);
    // The record has taken the same position in its turn, with its second item unset and sent as
    // Empty.
    EXPECT_EQ(Sent(command).items[3], W::Array({W::Int(12), W::Empty()}));

    xsd__string_ text;
    text.soap = nullptr;
    text.__item = L"Portada";
    command.Set(SCSetProperty::Value, &text);
    // Changing the text after Set must not alter the request, which shows that the value was
    // copied and that the caller's object need not outlive the call.
    text.__item = L"changed after";
    EXPECT_EQ(Sent(command).items[3], W::String(L"Portada"));
}

TEST(OperationAccessTest, FilesAndBytesAreAttachedToTheirPositions)
{
    TempFolder folder;
    WriteWholeFile(folder / "p12.tdoc", "layout");
    SCUploadFile upload;
    upload.SetFile(SCUploadFile::File, (folder / "p12.tdoc").wstring(), SCUploadFile::kPageDocumentType);
    // Looks at the attachment structure in the request itself, where the name, the type and the
    // size can be checked one by one.
    const norlas__attachedDataFile* file = GetFileItem(upload.GetRequest()->mParams, 0);
    ASSERT_NE(file, nullptr);
    // Only the last part of the path is sent; the folder on this machine stays out of the request.
    EXPECT_EQ(file->mName, L"p12.tdoc");
    ASSERT_NE(file->file, nullptr);
    EXPECT_STREQ(file->file->type, "PaginaInDesign");
    // The six bytes of "layout", written to the file above.
    EXPECT_EQ(file->file->__size, 6);

    SCSetPresets presets;
    // The zero in the middle would cut the data short if it were handled as a C string. The
    // expected value is built with an explicit length of 4 for the same reason.
    const unsigned char bytes[] = {1, 2, 0, 4};
    presets.Set(SCSetPresets::Content, bytes);
    EXPECT_EQ(Sent(presets).items[2], W::Base64(std::string("\x01\x02\x00\x04", 4)));
}
