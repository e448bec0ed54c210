// How a page check-in ends when something fails on the way: the error its caller hears of, one
// unlock exactly when the synchronisation had locked the document, and a working copy that
// still reads as checked out.

#include "tests/commonVrell/CheckinFixture.h"

#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCDownloadDoc.h"
#include "soap/Commands/SCDownloadDocStyles.h"
#include "soap/Commands/SCGetObjectStageInfo.h"
#include "soap/Commands/SCGetPresets.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "soap/Commands/SCUploadFile.h"
#include "tools/content-server/WireRecord.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"

#include <fstream>
#include <functional>

#include <xercesc/util/OutOfMemoryException.hpp>

namespace fs = std::filesystem;

namespace
{
// Declared ahead because the two types need each other: a case's arrange step takes the fixture,
// and the fixture is parameterised by the case.
class CheckinFailure;

// One row of the table: how to make the check-in fail, and what must be seen afterwards.
struct FailureCase
{
    const char* name;
    // Runs after the working copy has been built and saved but before the check-in starts, so it
    // can alter the open document, a workflow seam or the server's answers.
    std::function<void(CheckinFailure&)> arrange;
    int32_t code;
    std::wstring message; // empty: not checked
    // Expected number of unlock commands: 0 where the check-in ends without having locked the
    // document, 1 where it fails while holding the lock.
    int unlocks;
    bool checkInSent;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of
    // dumping the bytes of the struct.
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

ScriptedReply ServerError(int32_t code, const std::wstring& text)
{
    ScriptedReply reply;
    reply.error = {code, text};
    return reply;
}

// The using-declarations make protected fixture members public, because the arrange lambdas are
// not members of this class and could not reach them otherwise.
class CheckinFailure : public CheckinFixture, public testing::WithParamInterface<FailureCase>
{
public:
    using CheckinFixture::doc_;
    using CheckinFixture::Repository;
    using CheckinFixture::Tarvo;
    using CheckinFixture::workflow_;

protected:
    // Reads both flags of an entity from the file rather than from memory. It closes the working
    // copy before reopening the file, so a check that needs the document open has to come first.
    std::pair<bool, bool> FlagsOnDisk(int32_t eiId)
    {
        if (IsOpen())
            doc_.Close();
        KivraDocument reopened;
        EXPECT_TRUE(reopened.Open(PathToWide(WorkingCopy()), false));
        return {reopened.IsEIFlagA(eiId), reopened.IsEIFlagB(eiId)};
    }
};

// The expected code is not always the one the server sent: PresetRefused scripts ERR_PREFERENCIAS
// and expects ERR_INDESIGN, while PagePdfUploadRefused expects its ERR_UPDATEDB unchanged.
const FailureCase kCases[] = {
    {"CheckInRefused",
     [](CheckinFailure&)
     { StandInServer().ScriptReply(SCCheckIn::kCode, ServerError(ERR_BLOQUEARDOC, L"Busy")); },
     ERR_ERROR_INTERNO, L"", 1, true},
    {"PagePdfUploadRefused",
     [](CheckinFailure&)
     {
         // A handler instead of a fixed reply, because the error must depend on the file: uploads
         // whose name does not end in ".pdf" get no error here.
         StandInServer().SetHandler(SCUploadFile::kCode,
                                    [](const RecordedRequest& request, ScriptedReply& reply, FixtureStore&)
                                    {
                                        const WireFile* file = wire::Get(request.params, SCUploadFile::File);
                                        if (file != nullptr && file->name.ends_with(L".pdf"))
                                            reply.error = {ERR_UPDATEDB, L"Disk full"};
                                    });
     },
     ERR_UPDATEDB, L"Disk full", 1, false},
    {"PresetRefused",
     [](CheckinFailure&)
     { StandInServer().ScriptReply(SCGetPresets::kCode, ServerError(ERR_PREFERENCIAS, L"No presets")); },
     ERR_INDESIGN, L"Error 10: No presets", 1, false},
    {"NewerVersionNotMerged",
     [](CheckinFailure& f)
     {
         f.doc_.SetVersion(0); // the server has a newer version, which cannot be downloaded
         // The caller is not told of this ERR_QUERY or its text; the failed merge is reported as
         // an internal error.
         StandInServer().ScriptReply(SCDownloadDoc::kCode, ServerError(ERR_QUERY, L"Gone"));
     },
     ERR_ERROR_INTERNO, L"Error in merge document", 1, false},
    {"StepThrows",
     [](CheckinFailure& f)
     {
         // The exception's own text is expected as the order's message.
         f.workflow_->processContent = [](KivraDocument&, const std::wstring&)
         { throw std::runtime_error("content blew up"); };
     },
     ERR_ERROR_INTERNO, L"content blew up", 0, false},
    {"StepThrowsAnXmlLibraryError",
     [](CheckinFailure& f)
     {
         // This Xerces type derives from neither std::exception nor XMLException, so a handler for
         // those would miss it. The row therefore expects a general message instead of a text
         // taken from the exception.
         f.workflow_->processContent = [](KivraDocument&, const std::wstring&)
         { throw xercesc::OutOfMemoryException(); };
     },
     ERR_ERROR_INTERNO, L"The check-in failed.", 0, false},
    {"EntityContentThrows", [](CheckinFailure& f) { f.Tarvo().ContentManager().BreakEIContent({3001}); },
     ERR_ERROR_INTERNO, L"The content of entity 3001 cannot be read.", 1, false},
    {"EntityContentNotSaved", [](CheckinFailure& f) { f.Tarvo().ContentManager().RefuseEIContent({3001}); },
     ERR_ERROR_INTERNO, L"Error saving XML.", 1, false},
    {"BackupNotWritten",
     [](CheckinFailure& f)
     {
         fs::create_directories(f.Repository());
         // A plain file occupies the name "Copias", so no folder of that name can be created or
         // written into.
         std::ofstream(f.Repository() / "Copias") << "not a folder";
     },
     ERR_GUARDARDOC, L"Doc Id: 100", 1, false},
    {"SyncWithoutAnswer",
     [](CheckinFailure&)
     {
         // The connection closes without a reply, so there is no server error to pass on and
         // ERR_SOAP is expected.
         ScriptedFault cut;
         cut.kind = ScriptedFault::Kind::CloseConnection;
         StandInServer().ScriptFault(SCSyncDocPages::kCode, cut);
     },
     ERR_SOAP, L"", 0, false},
    {"SyncAnswersAnError",
     [](CheckinFailure&) {
         StandInServer().ScriptReply(SCSyncDocPages::kCode,
                                     ServerError(ERR_CHECKOUTDOC, L"Checked out by Luis"));
     },
     ERR_CHECKOUTDOC, L"Checked out by Luis", 0, false},
    {"StageQueryFails",
     [](CheckinFailure&)
     { StandInServer().ScriptReply(SCGetObjectStageInfo::kCode, ServerError(ERR_QUERY, L"No")); },
     ERR_ERROR_INTERNO, L"", 0, false},
    {"StylesDocumentNotDownloaded",
     [](CheckinFailure&)
     {
         StandInServer().ScriptReply(SCDownloadDocStyles::kCode,
                                     ServerError(ERR_DOCSTYLENOTEXISTS, L"Style document gone"));
     },
     ERR_DOCSTYLENOTEXISTS, L"Style document gone", 0, false},
};
} // namespace

// Every row runs through the same steps. CheckOut empties the request log at its end, so the
// commands counted below come from the check-in.
TEST_P(CheckinFailure, ReportsUnlocksOnceWhenLockedAndKeepsTheWorkingCopy)
{
    const FailureCase& c = GetParam();
    CheckOut();
    // The frame belongs to entity 3001, the one the two EntityContent rows break by its id.
    AddTextFrame(1, kHeadline, u"Portada");
    ASSERT_TRUE(doc_.Save());
    c.arrange(*this);
    const auto order = RunCheckin({kPage1, kPage2});

    EXPECT_EQ(order->GetErrorCode(), c.code) << WideToUtf8(order->GetMessage());
    if (!c.message.empty())
    {
        EXPECT_EQ(order->GetMessage(), c.message);
    }
    EXPECT_EQ(CountCommands(SCUnlockDocument::kCode), c.unlocks);
    if (c.unlocks != 0)
    {
        // The unlock must name document 100 and nothing else.
        EXPECT_EQ(wire::Get(LastRequest(SCUnlockDocument::kCode).params, SCUnlockDocument::DocumentIds),
                  std::vector<int32_t>{kDocId});
        EXPECT_EQ(Commands().back(), SCUnlockDocument::kCode) << "the unlock is the last word";
    }
    EXPECT_EQ(CountCommands(SCCheckIn::kCode), c.checkInSent ? 1 : 0);
    // Has to precede FlagsOnDisk, which closes the document.
    EXPECT_TRUE(IsOpen());
    // CheckOut gave the headline both flags, so a pair with either one false would mean the failed
    // check-in had changed the file.
    EXPECT_EQ(FlagsOnDisk(kHeadline), std::make_pair(true, true))
        << "the file on disk is still a working copy";
}

// Uses the case name as the test suffix, as in
// "Steps/CheckinFailure.ReportsUnlocksOnceWhenLockedAndKeepsTheWorkingCopy/CheckInRefused". Names
// must therefore be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Steps, CheckinFailure, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(CheckinFixture, AFailedCheckInCanBeRepeatedOnceTheServerAccepts)
{
    CheckOut();
    StandInServer().ScriptReply(SCCheckIn::kCode, ServerError(ERR_BLOQUEARDOC, L"Busy"));
    EXPECT_EQ(RunCheckin({kPage1, kPage2}, true)->GetErrorCode(), ERR_ERROR_INTERNO);
    StandInServer().ClearScript(SCCheckIn::kCode);
    // Drops the first attempt's check-in and unlock from the log, so the counts below describe the
    // second attempt alone.
    StandInServer().ClearRequests();
    const auto again = RunCheckin({kPage1, kPage2}, true);
    EXPECT_FALSE(again->HasError()) << WideToUtf8(again->GetMessage());
    EXPECT_EQ(CountCommands(SCCheckIn::kCode), 1);
    // A check-in that succeeds sends no separate unlock.
    EXPECT_EQ(CountCommands(SCUnlockDocument::kCode), 0);
}
