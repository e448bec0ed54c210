// Every server operation class: its code, parameter count and display name.
#include "soap/access/SoapCommandNames.h"
#include "soap/access/SoapOperation.h"

#include "soap/Commands/SCAssignTask.h"
#include "soap/Commands/SCCheckBinaryExist.h"
#include "soap/Commands/SCCheckDeletedObjects.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCCheckOutBinaries.h"
#include "soap/Commands/SCCheckinDocStyles.h"
#include "soap/Commands/SCCheckinLibraries.h"
#include "soap/Commands/SCCheckoutDocStyles.h"
#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCCreateEI.h"
#include "soap/Commands/SCCreateRelatedEditorDocument.h"
#include "soap/Commands/SCDeleteBinaries.h"
#include "soap/Commands/SCDeleteFilter.h"
#include "soap/Commands/SCDeleteLibraries.h"
#include "soap/Commands/SCDownloadBinThumbnails.h"
#include "soap/Commands/SCDownloadDoc.h"
#include "soap/Commands/SCDownloadDocStyles.h"
#include "soap/Commands/SCDownloadDocVersion.h"
#include "soap/Commands/SCDownloadPreview.h"
#include "soap/Commands/SCDownloadVirtualPath.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "soap/Commands/SCExportGroup.h"
#include "soap/Commands/SCGetAISetup.h"
#include "soap/Commands/SCGetActions.h"
#include "soap/Commands/SCGetAutoloadLibrary.h"
#include "soap/Commands/SCGetBinFileProperties.h"
#include "soap/Commands/SCGetBinaryFileType.h"
#include "soap/Commands/SCGetBinaryInfo.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "soap/Commands/SCGetBinaryStage.h"
#include "soap/Commands/SCGetCE.h"
#include "soap/Commands/SCGetCEPageStages.h"
#include "soap/Commands/SCGetCustomPIData.h"
#include "soap/Commands/SCGetDefAuxDataDocuments.h"
#include "soap/Commands/SCGetDefAuxDataEI.h"
#include "soap/Commands/SCGetDefAuxDataInstPub.h"
#include "soap/Commands/SCGetDefAuxDataLibraries.h"
#include "soap/Commands/SCGetDefAuxDataList.h"
#include "soap/Commands/SCGetDefAuxDataPublicity.h"
#include "soap/Commands/SCGetDepartments.h"
#include "soap/Commands/SCGetDocumentInfo.h"
#include "soap/Commands/SCGetDocuments.h"
#include "soap/Commands/SCGetDummyLayout.h"
#include "soap/Commands/SCGetEITypes.h"
#include "soap/Commands/SCGetEIs.h"
#include "soap/Commands/SCGetEiStages.h"
#include "soap/Commands/SCGetExportGroupList.h"
#include "soap/Commands/SCGetFileTypes.h"
#include "soap/Commands/SCGetGeneratorsDocName.h"
#include "soap/Commands/SCGetGeneratorsTaskName.h"
#include "soap/Commands/SCGetGroupInstStages.h"
#include "soap/Commands/SCGetInstPubStages.h"
#include "soap/Commands/SCGetLastDocument.h"
#include "soap/Commands/SCGetLibraries.h"
#include "soap/Commands/SCGetObjFuncClass.h"
#include "soap/Commands/SCGetObjFuncStages.h"
#include "soap/Commands/SCGetObjFuncTypes.h"
#include "soap/Commands/SCGetObjectPages.h"
#include "soap/Commands/SCGetObjectPreview.h"
#include "soap/Commands/SCGetObjectStageInfo.h"
#include "soap/Commands/SCGetObjectVersion.h"
#include "soap/Commands/SCGetPagesToCheckout.h"
#include "soap/Commands/SCGetPossibleObjectFunction.h"
#include "soap/Commands/SCGetPresets.h"
#include "soap/Commands/SCGetQueries.h"
#include "soap/Commands/SCGetQueriesBinaryData.h"
#include "soap/Commands/SCGetQueryDef.h"
#include "soap/Commands/SCGetSchemas.h"
#include "soap/Commands/SCGetSchemasTrans.h"
#include "soap/Commands/SCGetTemplates.h"
#include "soap/Commands/SCGetUserPref.h"
#include "soap/Commands/SCGetUsers.h"
#include "soap/Commands/SCGetValidNextEIStages.h"
#include "soap/Commands/SCGetValidNextPageStages.h"
#include "soap/Commands/SCGetVirtualPath.h"
#include "soap/Commands/SCImportBinaries.h"
#include "soap/Commands/SCImportDocStyles.h"
#include "soap/Commands/SCImportLibraries.h"
#include "soap/Commands/SCLoadFilter.h"
#include "soap/Commands/SCModifyContentSequence.h"
#include "soap/Commands/SCModifyPageOrder.h"
#include "soap/Commands/SCRegisterDocPages.h"
#include "soap/Commands/SCSaveFilter.h"
#include "soap/Commands/SCSetPresets.h"
#include "soap/Commands/SCSetProperty.h"
#include "soap/Commands/SCSetUserPref.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUndoCheckOut.h"
#include "soap/Commands/SCUndoCheckoutBinaries.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "soap/Commands/SCUploadEditorDocument.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/Commands/SCVerifyBinaries.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace
{
// Checks a hand-written table of expected codes, parameter counts and display texts against the
// operation classes and against the requests they build. While the table is built, Row<T> stores
// the constants declared by class T beside the expected values and adds a factory that creates a T
// behind the common base pointer. The two parameterised tests then run once per row. One passes a
// null request, so the operation has to build its own, and the other passes a caller's request
// that has to come back untouched. A plain test at the end checks the code-to-name lookup on its
// own, including codes that have no row.
constexpr int kNone = SoapOperation::kNoArray;

// Holds one row in a form that no longer depends on the operation class, so that rows for
// different classes fit one array. The first four fields are the expected values typed into the
// table, and the rest come from the class itself.
struct OperationRow
{
    // Doubles as the last part of the test name, so it has to be unique in the table and may hold
    // only letters, digits and underscores.
    const char* name;
    int32_t code;
    // kNone and 0 are different expectations. With kNone the request has no parameter array at
    // all, while with 0, as for SCGetQueriesBinaryData, the array exists and holds no items.
    int paramCount;
    const wchar_t* displayName;
    // Copied from T::kCode, not typed in, so the test can compare the class constant with the
    // expected code before it creates any object.
    int32_t classCode;
    int classParamCount;
    // Takes the request to work on, or null to make the operation create one. The caller owns the
    // returned operation and sees it as a plain SoapOperation.
    std::function<std::unique_ptr<SoapOperation>(norlas__CRequest*)> make;
};

// T appears in no parameter, so each row has to name its class explicitly. The row keeps the type
// alive through the two constants and the lambda body, which is where the concrete class is
// created.
template <class T>
OperationRow Row(const char* name, int32_t code, int paramCount, const wchar_t* displayName)
{
    // The braces fill OperationRow in declaration order. Code and parameter count are both
    // integers, so swapping those fields in the struct without changing this line would still
    // compile and mix up the two values.
    return {name, code, paramCount, displayName, T::kCode, T::kParamCount, [](norlas__CRequest* request) {
                return std::make_unique<T>(request);
            }};
}

// Rows are sorted by operation code, and a new operation needs its include above as well as a row
// here. Display texts are compared character for character with what the program returns. They
// need not be unique: codes 187 and 188 share one text, and code 319 has an empty one, so the code
// identifies an operation and the text does not.
const OperationRow kOperations[] = {
    Row<SCGetQueries>("SCGetQueries", 6, 4, L"Get queries"),
    Row<SCGetCE>("SCGetCE", 7, kNone, L"Get CE"),
    Row<SCGetDefAuxDataInstPub>("SCGetDefAuxDataInstPub", 19, 1, L"Get aux data inst. pub."),
    Row<SCExportGroup>("SCExportGroup", 27, 5, L"Export group"),
    Row<SCGetObjectPages>("SCGetObjectPages", 30, 1, L"Get object pages"),
    Row<SCGetDepartments>("SCGetDepartments", 31, kNone, L"Get departments"),
    Row<SCGetUsers>("SCGetUsers", 32, kNone, L"Get users"),
    Row<SCCheckOut>("SCCheckOut", 48, 9, L"Checkout"),
    Row<SCDownloadDoc>("SCDownloadDoc", 49, 4, L"Download documents"),
    Row<SCCheckIn>("SCCheckIn", 50, 19, L"Checkin"),
    Row<SCRegisterDocPages>("SCRegisterDocPages", 52, 10, L"Register document pages"),
    Row<SCSyncDocPages>("SCSyncDocPages", 53, 7, L"Synchronize document pages"),
    Row<SCModifyContentSequence>("SCModifyContentSequence", 60, 4, L"Modify contents sequence"),
    Row<SCUndoCheckOut>("SCUndoCheckOut", 68, 7, L"Undo checkout"),
    Row<SCGetLastDocument>("SCGetLastDocument", 69, 3, L"Get last document"),
    Row<SCUnlockDocument>("SCUnlockDocument", 74, 5, L"Unlock document"),
    Row<SCCreateEI>("SCCreateEI", 75, 16, L"Create EI"),
    Row<SCGetSchemas>("SCGetSchemas", 76, 2, L"Get schemas"),
    Row<SCGetEITypes>("SCGetEITypes", 77, kNone, L"Get EI tpes"),
    Row<SCCheckOutBinaries>("SCCheckOutBinaries", 78, 3, L"Checkout binaries"),
    Row<SCUndoCheckoutBinaries>("SCUndoCheckoutBinaries", 79, 1, L"Undo checkout binaries"),
    Row<SCImportBinaries>("SCImportBinaries", 80, 2, L"Import binaries"),
    Row<SCGetQueriesBinaryData>("SCGetQueriesBinaryData", 82, 0, L"Get queries binary data"),
    Row<SCDownloadBinThumbnails>("SCDownloadBinThumbnails", 83, 1, L"Download thumbnails"),
    Row<SCGetFileTypes>("SCGetFileTypes", 89, 1, L"Get file types"),
    Row<SCGetBinaryInfo>("SCGetBinaryInfo", 91, 2, L"Get binary info"),
    Row<SCGetUserPref>("SCGetUserPref", 95, 2, L"Get user preferences"),
    Row<SCSetUserPref>("SCSetUserPref", 96, 1, L"Set user preferences"),
    Row<SCGetBinFileProperties>("SCGetBinFileProperties", 97, 1, L"Get binary file properties"),
    Row<SCDeleteBinaries>("SCDeleteBinaries", 98, 1, L"Delete binaries"),
    Row<SCGetBinaryInterchange>("SCGetBinaryInterchange", 99, 1, L"Get binary interchange"),
    Row<SCCheckBinaryExist>("SCCheckBinaryExist", 100, 1, L"Check binary exists"),
    Row<SCDownloadDocVersion>("SCDownloadDocVersion", 109, 3, L"Download document verision"),
    Row<SCGetPresets>("SCGetPresets", 113, 2, L"Get presets"),
    Row<SCSetPresets>("SCSetPresets", 114, 3, L"Set presets"),
    Row<SCGetObjectStageInfo>("SCGetObjectStageInfo", 121, 1, L"Get object stage info"),
    Row<SCGetObjectPreview>("SCGetObjectPreview", 127, 1, L"Get object preview"),
    Row<SCAssignTask>("SCAssignTask", 130, 2, L"Assign task"),
    Row<SCGetPagesToCheckout>("SCGetPagesToCheckout", 133, 1, L"Get pages to checkout"),
    Row<SCImportDocStyles>("SCImportDocStyles", 134, 3, L"Import doc styles"),
    Row<SCCheckoutDocStyles>("SCCheckoutDocStyles", 136, 1, L"Checkout Documents styles"),
    Row<SCCheckinDocStyles>("SCCheckinDocStyles", 137, 4, L"Checkin Document Styles"),
    Row<SCDownloadDocStyles>("SCDownloadDocStyles", 140, 1, L"Download styles documents"),
    Row<SCCheckDeletedObjects>("SCCheckDeletedObjects", 143, 1, L"Check deleted object"),
    Row<SCGetCEPageStages>("SCGetCEPageStages", 145, 1, L"Get CE page stages"),
    Row<SCGetObjFuncTypes>("SCGetObjFuncTypes", 147, 1, L"Get objfunc types"),
    Row<SCGetActions>("SCGetActions", 149, kNone, L"Get actions"),
    Row<SCGetQueryDef>("SCGetQueryDef", 154, 1, L"Get query definition"),
    Row<SCGetDefAuxDataList>("SCGetDefAuxDataList", 155, 1, L"Get definition auxiliar data list"),
    Row<SCGetInstPubStages>("SCGetInstPubStages", 157, 1, L"Get inst pub stages"),
    Row<SCImportLibraries>("SCImportLibraries", 158, 1, L"Import libraries"),
    Row<SCGetLibraries>("SCGetLibraries", 159, 1, L"Get libraries"),
    Row<SCCheckoutLibraries>("SCCheckoutLibraries", 160, 2, L"Check out libraries"),
    Row<SCCheckinLibraries>("SCCheckinLibraries", 161, 3, L"Check in libraries"),
    Row<SCDeleteLibraries>("SCDeleteLibraries", 162, 1, L"Delete libraries"),
    Row<SCGetDefAuxDataLibraries>("SCGetDefAuxDataLibraries", 163, kNone,
                                  L"Get default auxiliar data for libraries"),
    Row<SCGetEiStages>("SCGetEiStages", 168, 1, L"Get ei stages"),
    Row<SCSetProperty>("SCSetProperty", 171, 4, L"Set property"),
    Row<SCGetDocuments>("SCGetDocuments", 172, 9, L"Get documents"),
    Row<SCGetTemplates>("SCGetTemplates", 173, 1, L"Get templates"),
    Row<SCGetDefAuxDataDocuments>("SCGetDefAuxDataDocuments", 174, kNone,
                                  L"Get default auxiliar data documents"),
    Row<SCGetDefAuxDataPublicity>("SCGetDefAuxDataPublicity", 181, 1,
                                  L"Get definition auxiliar data for publicity"),
    Row<SCDownloadVirtualPath>("SCDownloadVirtualPath", 187, 2, L"Download file from virtual path"),
    Row<SCGetVirtualPath>("SCGetVirtualPath", 188, 1, L"Download file from virtual path"),
    Row<SCLoadFilter>("SCLoadFilter", 191, 3, L"Load filter"),
    Row<SCSaveFilter>("SCSaveFilter", 192, 1, L"Save filter"),
    Row<SCDeleteFilter>("SCDeleteFilter", 193, 1, L"Delete filter"),
    Row<SCGetGroupInstStages>("SCGetGroupInstStages", 206, 1, L"Get instance group stages"),
    Row<SCModifyPageOrder>("SCModifyPageOrder", 207, 3, L"Modify page order"),
    Row<SCDownloadPreview>("SCDownloadPreview", 213, 3, L"Download preview"),
    Row<SCGetObjectVersion>("SCGetObjectVersion", 214, 2, L"Get object version"),
    Row<SCGetEIs>("SCGetEIs", 221, 1, L"Get EIs"),
    Row<SCGetDefAuxDataEI>("SCGetDefAuxDataEI", 222, kNone, L"Get default auxiliar data EI"),
    Row<SCGetObjFuncStages>("SCGetObjFuncStages", 249, 1, L"Get object function stages"),
    Row<SCGetObjFuncClass>("SCGetObjFuncClass", 250, kNone, L"Get object function class"),
    Row<SCGetGeneratorsTaskName>("SCGetGeneratorsTaskName", 251, kNone, L"Get generators task name"),
    Row<SCGetGeneratorsDocName>("SCGetGeneratorsDocName", 252, kNone, L"Get generators doc name"),
    Row<SCGetPossibleObjectFunction>("SCGetPossibleObjectFunction", 260, kNone,
                                     L"Get possible object function"),
    Row<SCGetExportGroupList>("SCGetExportGroupList", 261, 1, L"Get export group list"),
    Row<SCExecuteQuery>("SCExecuteQuery", 267, 11, L"Execute query"),
    Row<SCGetValidNextPageStages>("SCGetValidNextPageStages", 275, 1, L"Get valid next page stages"),
    Row<SCGetValidNextEIStages>("SCGetValidNextEIStages", 276, 1, L"Get valid next ei stages"),
    Row<SCUploadFile>("SCUploadFile", 277, 1, L"Upload file"),
    Row<SCGetCustomPIData>("SCGetCustomPIData", 278, kNone, L"Get custom PI Data"),
    Row<SCCreateRelatedEditorDocument>("SCCreateRelatedEditorDocument", 283, 3,
                                       L"Create related TarvoEditor document from indesign document"),
    Row<SCUploadEditorDocument>("SCUploadEditorDocument", 284, 3, L"Upload TarvoEditor document"),
    Row<SCGetDocumentInfo>("SCGetDocumentInfo", 286, 1, L"Get document info"),
    Row<SCGetAutoloadLibrary>("SCGetAutoloadLibrary", 289, 1, L"Get autoload read only library"),
    Row<SCGetBinaryFileType>("SCGetBinaryFileType", 296, kNone, L"Get binary file type"),
    Row<SCGetBinaryStage>("SCGetBinaryStage", 297, 1, L"Get binary stage"),
    Row<SCVerifyBinaries>("SCVerifyBinaries", 298, 1, L"Verify binaries"),
    Row<SCGetDummyLayout>("SCGetDummyLayout", 302, kNone, L"Get dummy layout"),
    Row<SCGetAISetup>("SCGetAISetup", 316, 1, L"Get AI Setup"),
    Row<SCGetSchemasTrans>("SCGetSchemasTrans", 319, 1, L""),
};

// Has no members because the whole input of a test is its row. The class exists so that TEST_P can
// attach both tests to the same parameter type and the same instantiation.
class OperationTableTest : public testing::TestWithParam<OperationRow>
{
};
} // namespace

// Follows a new operation from its constants to its prepared request. For the SCCheckOut row this
// means code 48 in the class, the operation and the request, the text "Checkout" from both name
// sources, and nine parameters that are still empty placeholders after PrepareRequest.
TEST_P(OperationTableTest, NewRequestCarriesCodeAndEmptyParametersAndTheDisplayName)
{
    const OperationRow& row = GetParam();
    // The constants are compared first, so a wrong table entry or class constant shows up
    // separately from a constructor that does not apply it.
    EXPECT_EQ(row.classCode, row.code);
    EXPECT_EQ(row.classParamCount, row.paramCount);

    // The null request makes the operation supply its own, which the lines below then read through
    // GetRequest.
    const auto command = row.make(nullptr);
    EXPECT_EQ(command->GetOperationCode(), row.code);
    // The code is held twice, by the operation and by the request it sends, and the two have to
    // agree.
    EXPECT_EQ(command->GetRequest()->mCommandType, row.code);
    EXPECT_EQ(command->GetCommandName(), row.displayName);
    // The same text has to be reachable from an instance and from the bare code, so a name changed
    // in one place alone fails here or on the line before.
    EXPECT_EQ(SoapCommandNames::Lookup(row.code), row.displayName);
    // This pointer is taken before PrepareRequest and read again after it. The test therefore also
    // relies on PrepareRequest filling the existing array in place and not replacing it with
    // another.
    const norlas__array* params = command->GetRequest()->mParams;
    // Operations without parameters end here, since the checks below would read through a null
    // pointer.
    if (row.paramCount == kNone)
    {
        EXPECT_EQ(params, nullptr);
        return;
    }
    // This and the next check are assertions because the rest depends on them: a null array or a
    // wrong count would send the loop to items that are not there.
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(ItemCount(params), row.paramCount);
    // Only the schema list has a parameter set from the start; the rest go out as placeholders.
    command->PrepareRequest();
    // With a count of 0 the loop body does not run, so such a row passes as soon as the array
    // exists and is empty.
    for (int i = 0; i < row.paramCount; ++i)
    {
        // True for the first parameter of code 76 alone. The second parameter of that operation
        // still has to be an empty placeholder like the others.
        const bool preset = row.code == SCGetSchemas::kCode && i == 0;
        // A placeholder is a real item that reports itself as empty, not a null pointer, so this
        // has to hold before IsEmpty can be called.
        ASSERT_NE(params->item[i], nullptr);
        EXPECT_EQ(params->item[i]->IsEmpty(), !preset) << "parameter " << i;
    }
}

// Wraps an operation around a request that the caller has already filled, then checks that neither
// creating nor destroying the operation changes it.
TEST_P(OperationTableTest, GivenRequestIsLeftAsItIs)
{
    const OperationRow& row = GetParam();
    norlas__CRequest request;
    // No row uses 9000, so a constructor that wrote its own code into the request would be noticed
    // for each operation.
    request.mCommandType = 9000;
    request.mParams = soap_new_norlas__array(nullptr, -1);
    // Many rows also expect one parameter, so the count alone would not reveal a rebuilt array.
    // The value 77 set below does.
    ResizeItems(request.mParams, 1);
    SetIntItem(request.mParams, 0, 77);
    {
        // The operation lives in its own block so that its destructor has run before the request
        // is checked again.
        const auto command = row.make(&request);
        // The addresses have to match: the operation works on the caller's object and not on a
        // copy.
        EXPECT_EQ(command->GetRequest(), &request);
        // The request is a local variable here, so an operation that claimed ownership would end
        // up deleting stack memory.
        EXPECT_FALSE(command->OwnsRequest());
        // The operation reports the code of its class, for example 48, even though the request it
        // wraps says 9000.
        EXPECT_EQ(command->GetOperationCode(), row.code);
    }
    EXPECT_EQ(request.mCommandType, 9000);
    EXPECT_EQ(ItemCount(request.mParams), 1);
    EXPECT_EQ(GetIntItem(request.mParams, 0), 77);
}

// ValuesIn copies the rows, and the lambda turns the row name into the test name, giving for
// example AllOperations/OperationTableTest.GivenRequestIsLeftAsItIs/SCCheckOut. Duplicate names
// would be rejected when the tests are registered.
INSTANTIATE_TEST_SUITE_P(AllOperations, OperationTableTest, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<OperationRow>& info)
                         { return std::string(info.param.name); });

// Checks the lookup by code alone, without an operation object, at known names, at gaps and
// outside the table.
TEST(SoapCommandNamesTest, NamesByCode)
{
    EXPECT_EQ(SoapCommandNames::Lookup(80), L"Import binaries");
    EXPECT_EQ(SoapCommandNames::Lookup(158), L"Import libraries");
    // Code 0 has a real text, so it counts as named in the total below. Code 317 has one too,
    // although no operation class in the table above uses it.
    EXPECT_EQ(SoapCommandNames::Lookup(0), L"Unknown");
    EXPECT_EQ(SoapCommandNames::Lookup(317), L"Download export file");
    // A code without a name gives an empty text and not an error, and this also holds for a
    // negative code and for one as large as 100000. Code 319 is in the list because its row above
    // expects an empty text as well.
    for (int32_t code : {9, 318, 319, 320, 322, -1, 323, 100000})
        EXPECT_EQ(SoapCommandNames::Lookup(code), L"") << code;
    int named = 0;
    // Counting the non-empty texts catches a name that was added or lost anywhere in the range,
    // which the samples above would miss. Adding a name on purpose means raising the total by one.
    for (int32_t code = 0; code < SoapCommandNames::kCount; ++code)
        named += SoapCommandNames::Lookup(code).empty() ? 0 : 1;
    EXPECT_EQ(named, 280);
}
