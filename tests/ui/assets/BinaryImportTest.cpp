// Uploading binaries against the stand-in server with the demo fixture: what one import carries,
// its name, its thumbnails (sent, then gone from Temp), the new binary's exchange file served back,
// imports inside a transaction, missing files that send nothing, and the file types loaded once,
// even when that load failed.
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/queries/QueriesFixture.h"

#include "common/TextConversions.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCDownloadBinThumbnails.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "soap/Commands/SCGetFileTypes.h"
#include "soap/Commands/SCGetQueriesBinaryData.h"
#include "soap/Commands/SCImportBinaries.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/AssetRecords.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/WireRecord.h"
#include "ui/assets/TarvoBinaryActions.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{
// A small picture; the image library reads it by its content whatever its extension.
void WritePicture(const std::filesystem::path& path, juce::Colour colour)
{
    // 64 by 48 is smaller than both thumbnails the import makes, so those have to be scaled up.
    juce::Image image(juce::Image::RGB, 64, 48, true);
    // A JUCE image is a shared handle, so painting through the temporary graphics object changes
    // this same image.
    juce::Graphics(image).fillAll(colour);
    // PNG data is written even when the path ends in tif or psd.
    WritePngFile(image, path);
}

// Common ground for the upload tests: a temporary folder for source pictures and a listing of the
// user's Temp folder, taken before and after an import to show that nothing stayed behind.
class binary_import : public QueriesFixture
{
protected:
    ~binary_import() override { StandInServer().ClearScript(SCImportBinaries::kCode); }

    // Lists the direct entries of the Temp folder as full paths. A missing folder would throw,
    // which fails the test.
    static std::vector<std::filesystem::path> TempFiles()
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(
                 WideToPath(KivraRepositorioLocal::ForCurrentUser().GetTempPath())))
            files.push_back(entry.path());
        return files;
    }

    TempFolder folder_;
};

TEST_F(binary_import, AnImportCarriesItsItemsAndThumbnailsAndLeavesNoThumbnailBehind)
{
    const auto picture = folder_ / "shot.final.tif";
    WritePicture(picture, juce::Colours::orange);
    // Taken before the import, as Temp may already hold files that have nothing to do with it.
    const auto tempBefore = TempFiles();

    const int32_t id =
        DAMImportBinaries(L"shot.final.tif", picture.wstring(), 1, 2, true, 0, kNoTransaction, 0);

    // A positive id means success; the tests for missing files and a wrong transaction show 0 for
    // failure.
    ASSERT_GT(id, 0);
    const auto imports = RequestsOf(SCImportBinaries::kCode);
    ASSERT_EQ(imports.size(), 1u);
    const auto& records = wire::Get(imports[0].params, SCImportBinaries::Binaries);
    ASSERT_EQ(records.size(), 1u);
    const WireItem& record = records[0];
    // The record carries id 0 because the binary is new; the server assigns the id that the call
    // returned.
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::BinaryId), 0);
    // The name drops just the last extension, while the attached file keeps its full name.
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::Item2), L"shot.final");
    ASSERT_NE(wire::Get(record, SDInfoBinaries::File), nullptr);
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::File)->name, L"shot.final.tif");
    // No second file is attached: Item18 below tells the server that the editable file is the
    // exchange file too.
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::File9), nullptr);
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::FileType), 1);
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::Item19), 2);
    EXPECT_TRUE(wire::Get(record, SDInfoBinaries::Item16));
    EXPECT_TRUE(wire::Get(record, SDInfoBinaries::Item18));
    ASSERT_NE(wire::Get(record, SDInfoBinaries::File14), nullptr);
    ASSERT_NE(wire::Get(record, SDInfoBinaries::File15), nullptr);
    // Thumbnails are named after the file without its last extension, here shot.final plus
    // _small.png.
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::File14)->name, L"shot.final_small.png");
    EXPECT_FALSE(wire::Get(imports[0].params, SCImportBinaries::Item1));
    // The three are the picture itself and its small and medium thumbnails.
    ASSERT_EQ(imports[0].attachments.size(), 3u);
    for (const WireFile& attachment : imports[0].attachments)
        EXPECT_EQ(attachment.contentType, "BinariesFile");
    // The thumbnails passed through Temp on their way and were removed before the call returned.
    EXPECT_EQ(TempFiles(), tempBefore);

    // The new binary is found, and its exchange file (the same file) comes back as it went.
    const auto binary = StandInServer().Store().Find(SOBinaries::kKind, id);
    ASSERT_TRUE(binary.has_value());
    EXPECT_EQ(wire::Get(*binary, SOBinaries::Name), L"shot.final");
    SCGetBinaryInterchange exchange;
    exchange.Set(SCGetBinaryInterchange::BinaryId, id);
    SoapUserContext transfer;
    transfer.SetTargetFolder((folder_ / "back").wstring());
    // The folder is created before the call that stores the served file in it.
    std::filesystem::create_directories(folder_ / "back");
    TarvoServerCall call;
    ASSERT_TRUE(call.Perform(exchange, &transfer, true));
    // Compared byte by byte, so the file was neither converted nor shortened on the way there and
    // back.
    EXPECT_EQ(ReadWholeFile(folder_ / "back" / "shot.final.tif"), ReadWholeFile(picture));

    // The thumbnails the import sent are the binary's thumbnail and preview from then on, as the
    // thumbnail view asks for them.
    const std::wstring thumbnail = wire::Get(*binary, SOBinaries::ThumbnailPath);
    const std::wstring preview = wire::Get(*binary, SOBinaries::Item10);
    // The server puts the binary's id in front of the sent name, so an id of 12 would give
    // 12-shot.final_small.png.
    EXPECT_EQ(thumbnail, std::to_wstring(id) + L"-shot.final_small.png");
    EXPECT_EQ(preview, std::to_wstring(id) + L"-shot.final_medium.png");
    SCDownloadBinThumbnails thumbnails;
    SDInfoBinaries asked;
    asked.Set(SDInfoBinaries::BinaryId, id);
    thumbnails.Append(SCDownloadBinThumbnails::Binaries, asked);
    ASSERT_TRUE(call.Perform(thumbnails, &transfer, true));
    // The 64 by 48 picture was scaled up to widths of 200 and 500, which also tells the two
    // thumbnails apart.
    for (const auto& [name, width] : {std::pair{thumbnail, 200}, std::pair{preview, 500}})
    {
        const juce::Image image =
            juce::ImageFileFormat::loadFrom(juce::File((folder_ / "back" / WideToPath(name)).string()));
        ASSERT_TRUE(image.isValid()) << WideToUtf8(name);
        EXPECT_EQ(image.getWidth(), width);
        // Orange has full red, so 255 in the middle shows that the picture was really drawn; a
        // black image of the right size would fail here.
        EXPECT_EQ(image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2).getRed(), 255);
    }
}

TEST_F(binary_import, AMissingFileSendsNothing)
{
    TarvoBinaryUpload upload;
    upload.name = L"nada";
    // The folder exists but the file does not, so the upload has to notice this before it builds a
    // request.
    upload.editablePath = (folder_ / "missing.tif").wstring();
    EXPECT_EQ(DAMImportBinariesToServer(upload), 0);
    // Cleared so that the second attempt can fail over the exchange file alone.
    upload.editablePath.clear();
    upload.exchangePath = (folder_ / "missing.jpg").wstring();
    EXPECT_EQ(DAMImportBinariesToServer(upload), 0);
    // Both refusals happened on the client: the server never received an import.
    EXPECT_TRUE(RequestsOf(SCImportBinaries::kCode).empty());
}

TEST_F(binary_import, AnExchangeFileGoesAsItemNineWithItsThumbnails)
{
    const auto master = folder_ / "master.psd";
    const auto exchange = folder_ / "web.png";
    // Two separate files with different names, so the checks can tell which one ended up in which
    // item.
    WritePicture(master, juce::Colours::blue);
    WritePicture(exchange, juce::Colours::green);
    TarvoBinaryUpload upload;
    upload.name = L"pair";
    upload.editablePath = master.wstring();
    upload.exchangePath = exchange.wstring();
    upload.import = true;
    const int32_t id = DAMImportBinariesToServer(upload);
    ASSERT_GT(id, 0);
    const auto imports = RequestsOf(SCImportBinaries::kCode);
    ASSERT_EQ(imports.size(), 1u);
    const WireItem& record = wire::Get(imports[0].params, SCImportBinaries::Binaries)[0];
    // Checked for null first, because the names below are read through these pointers.
    for (const WireFile* file :
         {wire::Get(record, SDInfoBinaries::File), wire::Get(record, SDInfoBinaries::File9),
          wire::Get(record, SDInfoBinaries::File14)})
        ASSERT_NE(file, nullptr);
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::File)->name, L"master.psd");
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::File9)->name, L"web.png");
    // The thumbnail is named after web.png, not master.psd: with both files given, the exchange
    // file provides it.
    EXPECT_EQ(wire::Get(record, SDInfoBinaries::File14)->name, L"web_small.png");
    // Not set this time, since the exchange file is a file of its own.
    EXPECT_FALSE(wire::Get(record, SDInfoBinaries::Item18));
}

TEST_F(binary_import, ATransactionKeepsItsBinariesAsideUntilItEnds)
{
    const auto first = folder_ / "uno.png";
    const auto second = folder_ / "dos.png";
    WritePicture(first, juce::Colours::red);
    WritePicture(second, juce::Colours::yellow);

    // The start answers the transaction's id.
    SCImportBinaries start;
    SDInfoBinaries record;
    record.Set(SDInfoBinaries::Item2, std::wstring(L"uno"));
    record.SetFile(SDInfoBinaries::File9, first.wstring(), SDInfoBinaries::kImportAttachmentType);
    start.Append(SCImportBinaries::Binaries, record);
    // Built by hand instead of through DAMImportBinaries, which returns just the binary's id,
    // while the later calls need the transaction's id from the response.
    start.SetTransactionStart();
    TarvoServerCall call;
    ASSERT_TRUE(call.Perform(start, nullptr, true));
    const int32_t transaction = start.GetResponse()->mTransactionId;
    ASSERT_NE(transaction, 0);
    SDInfoBinaries created;
    // The server already hands out an id for the new binary, although the binary itself is not in
    // the store until the transaction ends.
    ASSERT_TRUE(start.GetElement(SCImportBinaries::Created, 0, created));
    const int32_t firstId = created.Get(SDInfoBinaries::BinaryId);
    EXPECT_FALSE(StandInServer().Store().Find(SOBinaries::kKind, firstId).has_value());

    // The step names the transaction it belongs to; it too gets an id at once and stays out of the
    // store.
    const int32_t stepId =
        DAMImportBinaries(L"dos.png", second.wstring(), 1, 0, true, 0, kTransactionStep, transaction);
    ASSERT_GT(stepId, 0);
    EXPECT_FALSE(StandInServer().Store().Find(SOBinaries::kKind, stepId).has_value());
    // An end naming no open transaction is refused and ends nothing.
    EXPECT_EQ(
        DAMImportBinaries(L"dos.png", second.wstring(), 1, 0, true, 0, kTransactionEnd, transaction + 7), 0);
    // The wrong end did not release the first binary, so the transaction is still open for the
    // right one.
    EXPECT_FALSE(StandInServer().Store().Find(SOBinaries::kKind, firstId).has_value());

    // The end carries a binary of its own, so three binaries appear together.
    const int32_t endId =
        DAMImportBinaries(L"dos.png", second.wstring(), 1, 0, true, 0, kTransactionEnd, transaction);
    ASSERT_GT(endId, 0);
    for (int32_t id : {firstId, stepId, endId})
        EXPECT_TRUE(StandInServer().Store().Find(SOBinaries::kKind, id).has_value()) << id;
    const auto requests = RequestsOf(SCImportBinaries::kCode);
    // Start, step, refused end and accepted end. The refused one was sent as well, so it was the
    // server that turned it down.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].transaction, 1);
    // The wire values are 1 for the start, 2 for a step and 3 for the end.
    EXPECT_EQ(requests[1].transaction, 2);
    EXPECT_EQ(requests[1].transactionId, transaction);
    EXPECT_EQ(requests[3].transaction, 3);
}

TEST_F(binary_import, TheFileTypesAreAskedOncePerProcess)
{
    const auto& types = DAMGetBinaryFileTypes();
    const size_t asked = RequestsOf(SCGetFileTypes::kCode).size();
    // An earlier test in the same process may already have loaded the list, in which case nothing
    // is asked here.
    EXPECT_LE(asked, 1u);
    // The same address means that the second call returned the very same list and not a fresh
    // copy.
    EXPECT_EQ(&DAMGetBinaryFileTypes(), &types);
    EXPECT_EQ(RequestsOf(SCGetFileTypes::kCode).size(), asked);
}

// The list lives as long as the process, so the failed first load runs in a process of its own.
TEST_F(binary_import, AFailedFirstLoadOfTheFileTypesIsNotAskedAgain)
{
    // In this style the child process starts the test program anew and runs this test alone, so
    // its list is not loaded yet. A plain fork would inherit a list loaded by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto loadTwice = []
    {
        ScriptedReply failure;
        failure.error = {36, L"No file types"};
        StandInServer().ScriptReply(SCGetFileTypes::kCode, failure);
        const size_t first = DAMGetBinaryFileTypes().size();
        // From here the server would answer properly, so a second size of 0 can come just from the
        // remembered failure.
        StandInServer().ClearScript(SCGetFileTypes::kCode);
        const size_t second = DAMGetBinaryFileTypes().size();
        const size_t asked = RequestsOf(SCGetFileTypes::kCode).size();
        // Written to standard error because that is the stream EXPECT_EXIT matches; the numbers
        // also explain a failure.
        std::fprintf(stderr, "types %zu then %zu, asked %zu times\n", first, second, asked);
        std::fflush(stderr);
        // Leaves at once, without running static destructors or exit handlers in the child. The
        // code is 0 when both lists were empty and the server was asked once.
        std::_Exit(first == 0 && second == 0 && asked == 1 ? 0 : 1);
    };
    EXPECT_EXIT(loadTwice(), ::testing::ExitedWithCode(0), "types 0 then 0, asked 1 times");

    // The server does have file types: the empty list is the failure's.
    SCGetFileTypes command;
    // Asked directly in the parent process, past the remembered list.
    TarvoServerCall call;
    ASSERT_TRUE(call.Perform(command, nullptr, true));
    EXPECT_GT(command.Count(SCGetFileTypes::FileTypes), 0);
}

TEST_F(binary_import, TheBinaryQueriesAreListedAsPairs)
{
    SCGetQueriesBinaryData queries;
    TarvoServerCall call;
    ASSERT_TRUE(call.Perform(queries, nullptr, true));
    ASSERT_GE(queries.GetPairCount(), 1);
    bool found = false;
    for (int i = 0; i < queries.GetPairCount(); ++i)
        found = found || (queries.GetId(i) == 11 && queries.GetText(i) == L"binarios por nombre");
    EXPECT_TRUE(found);
}
} // namespace
