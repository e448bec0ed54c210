// Files travel as DIME attachments streamed to and from disk; names from the server become safe
// file names, and a transfer cut in the middle leaves nothing under the final name.
#include "common/TextConversions.h"
#include "soap/access/SoapUserContext.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <strings.h>

namespace
{
constexpr int32_t kDownload = 160;
constexpr int32_t kUpload = 200;

class AttachmentTest : public testing::Test
{
protected:
    // The target folder lies one level below targetRoot, so a name that climbs with "../" would
    // leave its file in targetRoot, where a test can list it. The client comes last because it is
    // given the endpoint of the server started just before.
    void SetUp() override
    {
        std::filesystem::create_directories(target);
        server.Start();
        client = std::make_unique<TestClient>(server.Endpoint());
    }

    // The server answers with one attached file, named as given.
    ScriptedReply ServeFile(const std::string& bytes, const std::wstring& name,
                            const std::string& options = {})
    {
        // Every call writes over the same source.bin, so a test serves one file at a time.
        const auto source = files / "source.bin";
        WriteWholeFile(source, bytes);
        ScriptedReply reply;
        WireItem file = WireItem::AttachedFile(source, name, "PaginaInDesign");
        // The options, when not empty, are the text that travels with the attachment.
        // RefusedWithoutAFileName passes ":7", with nothing before the colon, and
        // OptionsWithoutColonNameTheWholeText passes a text with no colon at all.
        file.file.options = options;
        // The file stands second, after a plain number, so the tests look for it at index 1 of the
        // answer's data.
        reply.data = WireItem::Array({WireItem::Int(7), file});
        server.ScriptReply(kDownload, reply);
        // The caller gets its own reply object: a change made to it reaches the server only
        // through another ScriptReply, as in RefusedWithoutAFileName.
        return reply;
    }

    // The transfer must already hold its target folder, because the attachment is written to disk
    // while Exec reads the answer. The result is Exec's own code, and the response comes back
    // through the reference.
    int Download(SoapUserContext& transfer, norlas__CResponseData*& response)
    {
        // The parameter's value does not matter here: the scripted reply is chosen by the command
        // type alone.
        return client->Exec(kDownload, WireItem::Array({WireItem::Int(1)}), response, &transfer);
    }

    TempFolder files{"tarvo-files"};
    TempFolder targetRoot{"tarvo-target"};
    // Initialised from targetRoot, so it has to stay declared after it. Destruction runs
    // backwards: the client goes first, then the server, then the folders they worked in.
    const std::filesystem::path target = targetRoot.Path() / "inner";
    ContentServer server{{}};
    std::unique_ptr<TestClient> client;
};
} // namespace

TEST_F(AttachmentTest, DownloadArrivesByteIdenticalUnderItsName)
{
    // 3 * 1048576 + 17 = 3145745 bytes: large enough to arrive in many reads, with an odd rest at
    // the end that a loss in the last piece would change.
    const std::string bytes = PatternBytes(3 * 1024 * 1024 + 17);
    ServeFile(bytes, L"p1(00042).indd");
    SoapUserContext transfer;
    transfer.SetTargetFolder(PathToWide(target));
    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(Download(transfer, response), SOAP_OK) << client->Proxy().soap_fault_string();

    // The whole listing is compared, so a temporary file left beside the final one would fail the
    // test as well.
    EXPECT_EQ(FolderEntries(target), std::vector<std::string>{"p1(00042).indd"});
    // EXPECT_TRUE over == keeps a failure from printing megabytes of binary data, which EXPECT_EQ
    // would do.
    EXPECT_TRUE(ReadWholeFile(target / "p1(00042).indd") == bytes);
    EXPECT_EQ(transfer.GetAttachmentName(), L"p1(00042).indd");
    EXPECT_EQ(transfer.GetExpectedSize(), bytes.size());
    EXPECT_EQ(transfer.GetBytesTransferred(), bytes.size());
    // The content id joins name and size with a colon, here "p1(00042).indd:3145745"; the expected
    // size checked above is the part after the colon.
    EXPECT_EQ(transfer.GetContentId(), L"p1(00042).indd:" + std::to_wstring(bytes.size()));

    // The answer's item names the file; its byte pointer refers to the file on disk.
    const WireItem data = ReadWireItem(response->mData);
    ASSERT_EQ(data.items.size(), 2u);
    EXPECT_EQ(data.items[1].kind, WireItem::Kind::File);
    EXPECT_EQ(data.items[1].file.name, L"p1(00042).indd");
    EXPECT_EQ(data.items[1].file.contentType, "PaginaInDesign");
    EXPECT_EQ(data.items[1].file.source, target / "p1(00042).indd");
}

namespace
{
// The Content-Encoding of the answer the client last read.
std::string answerEncoding;
// The parser the client had before the hook took its place. It must be saved before fparsehdr is
// replaced, since the hook calls it for every header; it is a global because a plain function
// pointer cannot carry state.
int (*defaultParseHeader)(struct soap*, const char*, const char*) = nullptr;

// Stands in for gSOAP's own header parser: it notes the one value the test needs and then passes
// every header on, so that gSOAP still learns the length, type and encoding it needs to read the
// answer.
int NoteContentEncoding(struct soap* context, const char* key, const char* value)
{
    // HTTP header names are not case-sensitive, so the comparison must not be either.
    if (strcasecmp(key, "Content-Encoding") == 0)
        answerEncoding = value;
    return defaultParseHeader(context, key, value);
}
} // namespace

// Asked for a compressed answer, the server deflates it unless the attached file would hardly
// shrink; either way the file arrives whole.
TEST_F(AttachmentTest, ACompressedAnswerIsDeflatedUnlessItsFileDoesNotCompress)
{
    std::string text;
    // The loop stops at the first line that reaches 3 MiB. Each line carries the offset at which
    // it starts, so the lines differ but still compress well.
    while (text.size() < 3 * 1024 * 1024)
        text += "<Story id=\"" + std::to_string(text.size()) + "\">Titular de portada</Story>\n";
    struct Case
    {
        const char* name;
        std::string bytes;
        bool deflated;
    };
    const Case cases[] = {
        {"text", text, true},
        {"random", PatternBytes(3 * 1024 * 1024 + 5, 11), false},
    };
    for (const auto& c : cases)
    {
        ServeFile(c.bytes, L"p1(00042).indd");
        // Each case needs a new client. With the old one, the second round would save
        // NoteContentEncoding as the default parser, and the hook would then call itself without
        // end.
        client = std::make_unique<TestClient>(server.Endpoint());
        client->SetHeader(8, 2);
        // The hook writes only when the header occurs. Without this, "deflate" from the text case
        // would still stand in the random case, whose answer is expected to have no such header.
        answerEncoding.clear();
        defaultParseHeader = client->Proxy().fparsehdr;
        client->Proxy().fparsehdr = NoteContentEncoding;
        SoapUserContext transfer;
        transfer.SetTargetFolder(PathToWide(target));
        norlas__CResponseData* response = nullptr;
        ASSERT_EQ(Download(transfer, response), SOAP_OK)
            << c.name << ": " << client->Proxy().soap_fault_string();
        // Confirms that the request did ask for compression; otherwise an empty encoding in the
        // random case would prove nothing.
        EXPECT_TRUE(server.Requests().back().header->compressedResponse) << c.name;
        EXPECT_TRUE(ReadWholeFile(target / "p1(00042).indd") == c.bytes) << c.name;
        EXPECT_EQ(answerEncoding, c.deflated ? "deflate" : "") << c.name;
    }
}

TEST_F(AttachmentTest, UploadArrivesByteIdenticalAtTheServer)
{
    const std::string bytes = PatternBytes(1024 * 1024 + 3, 7);
    // The space and the accented letter check that the name survives as UTF-8 in the content id
    // and as wide text in the item.
    const auto source = files / "Página 3.pdf";
    WriteWholeFile(source, bytes);

    norlas__CRequest request;
    request.mCommandType = kUpload;
    // In gSOAP a null context with a count of -1 makes one object on the heap, outside any
    // context.
    request.mParams = soap_new_norlas__array(nullptr, -1);
    ResizeItems(request.mParams, 3);
    request.mParams->SetFileItem(1, source.string(), "PrevioPDF", L"");
    // Slots 0 and 2 were never set and get placeholders, while the file in slot 1 stays. The
    // server therefore sees three items, the last equal to WireItem::Empty().
    request.mParams->FillEmptySlots();
    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(client->Exec(request, response), SOAP_OK) << client->Proxy().soap_fault_string();

    const RecordedRequest recorded = server.Requests().at(0);
    ASSERT_EQ(recorded.attachments.size(), 1u);
    EXPECT_TRUE(recorded.attachments[0].bytes == bytes);
    EXPECT_EQ(recorded.attachments[0].contentType, "PrevioPDF");
    // The id holds the bare file name without its folder: 1048576 + 3 bytes give "Página
    // 3.pdf:1048579".
    const std::string id = "Página 3.pdf:" + std::to_string(bytes.size());
    EXPECT_EQ(recorded.attachments[0].contentId, id);
    ASSERT_EQ(recorded.params.items.size(), 3u);
    const WireFile& file = recorded.params.items[1].file;
    EXPECT_EQ(file.name, L"Página 3.pdf");
    EXPECT_TRUE(file.bytes == bytes);
    EXPECT_EQ(recorded.params.items[2], WireItem::Empty());

    // The file is sent again by a second exchange: the request still refers to it.
    ASSERT_EQ(client->Exec(request, response), SOAP_OK) << client->Proxy().soap_fault_string();
    EXPECT_TRUE(server.Requests().at(1).attachments.at(0).bytes == bytes);
}

TEST_F(AttachmentTest, UnreadableUploadFailsTheExchangeWithReadError)
{
    const auto source = files / "gone.bin";
    // The file exists while the item is made and is removed before the exchange, so the failure
    // comes from opening it for sending and not from SetFileItem.
    WriteWholeFile(source, "x");
    norlas__CRequest request;
    request.mCommandType = kUpload;
    request.mParams = soap_new_norlas__array(nullptr, -1);
    ResizeItems(request.mParams, 1);
    request.mParams->SetFileItem(0, source.string(), "PrevioPDF", L"");
    std::filesystem::remove(source);
    norlas__CResponseData* response = nullptr;
    EXPECT_NE(client->Exec(request, response), SOAP_OK);
    EXPECT_STREQ(client->Proxy().soap_fault_string(), "Read error");
    // The fault detail names the full local path, so the user can tell which of several files
    // could not be read.
    EXPECT_EQ(std::string(client->Proxy().soap_fault_detail()), "Can not open " + source.string());
}

// One case: the name the server sends and the result on disk. An empty list means that the
// download must fail, not merely that nothing is stored.
struct UnsafeName
{
    std::wstring name;
    std::vector<std::string> stored; // what the target folder holds afterwards
};

// GoogleTest finds this function through the namespace of UnsafeName and uses it to show the
// parameter as readable text instead of raw bytes.
void PrintTo(const UnsafeName& c, std::ostream* out)
{
    *out << WideToUtf8(c.name);
}

class UnsafeNameTest : public AttachmentTest, public testing::WithParamInterface<UnsafeName>
{
};

TEST_P(UnsafeNameTest, NothingIsWrittenOutsideTheTargetFolder)
{
    ServeFile("payload", GetParam().name);
    SoapUserContext transfer;
    transfer.SetTargetFolder(PathToWide(target));
    norlas__CResponseData* response = nullptr;
    const int result = Download(transfer, response);
    // Success and stored files must go together: a refused name has to fail the exchange, and an
    // accepted one has to leave its file.
    EXPECT_EQ(result == SOAP_OK, !GetParam().stored.empty()) << client->Proxy().soap_fault_string();

    EXPECT_EQ(FolderEntries(target), GetParam().stored);
    // The folder above the target may hold nothing but "inner"; "../x" taken literally would have
    // put its file here.
    EXPECT_EQ(FolderEntries(targetRoot.Path()), std::vector<std::string>{"inner"});
    for (const auto& name : GetParam().stored)
        EXPECT_EQ(ReadWholeFile(target / name), "payload");
}

// Separators of both kinds become underscores, so "../x" is stored as ".._x" and "a/b\c" as
// "a_b_c". "." and ".." have no separator to replace and would still mean a folder, so they are
// refused.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeNameTest,
                         testing::Values(UnsafeName{L"../x", {".._x"}},
                                         UnsafeName{L"../../etc/passwd", {".._.._etc_passwd"}},
                                         UnsafeName{L"a/b\\c", {"a_b_c"}}, UnsafeName{L"/abs", {"_abs"}},
                                         UnsafeName{L"..", {}}, UnsafeName{L".", {}}));

TEST_F(AttachmentTest, RefusedWithoutAFileName)
{
    SoapUserContext transfer;
    transfer.SetTargetFolder(PathToWide(target));
    norlas__CResponseData* response = nullptr;

    // With ":7" the part before the colon is empty: a name is present but unusable, which gives
    // another fault than the missing name below.
    ServeFile("payload", L"x", ":7");
    EXPECT_NE(Download(transfer, response), SOAP_OK);
    EXPECT_STREQ(client->Proxy().soap_fault_string(),
                 "Cannot save to file, because the attachment name is not a safe file name");

    ScriptedReply reply = ServeFile("payload", L"x");
    // ServeFile has already scripted the named reply; scripting the changed copy puts the nameless
    // one in its place.
    reply.nameAttachments = false;
    server.ScriptReply(kDownload, reply);
    EXPECT_NE(Download(transfer, response), SOAP_OK);
    EXPECT_STREQ(client->Proxy().soap_fault_string(),
                 "Cannot save to file, because no file name was present in attachment");
    EXPECT_TRUE(FolderEntries(target).empty());
}

TEST_F(AttachmentTest, OptionsWithoutColonNameTheWholeText)
{
    ServeFile("payload", L"x", "whole name.indd");
    SoapUserContext transfer;
    transfer.SetTargetFolder(PathToWide(target));
    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(Download(transfer, response), SOAP_OK) << client->Proxy().soap_fault_string();
    EXPECT_EQ(transfer.GetAttachmentName(), L"whole name.indd");
    // Without a colon there is no size to read, so the expected size is 0. That must not count as
    // a mismatch with the 7 bytes that arrive.
    EXPECT_EQ(transfer.GetExpectedSize(), 0u);
    EXPECT_EQ(ReadWholeFile(target / "whole name.indd"), "payload");
}

TEST_F(AttachmentTest, RefusedWithoutTransferContext)
{
    ServeFile("payload", L"a.indd");
    norlas__CResponseData* response = nullptr;
    // No transfer context is passed, so there is no folder to save to. The exchange must fail
    // rather than drop the attachment in silence.
    EXPECT_NE(client->Exec(kDownload, WireItem::Array({}), response), SOAP_OK);
    EXPECT_STREQ(client->Proxy().soap_fault_string(), "Cannot save to file, because no valid context");
}

TEST_F(AttachmentTest, CutTransferLeavesNoFileUnderTheFinalName)
{
    ServeFile(PatternBytes(4 * 1024 * 1024), L"cut.indd");
    ScriptedFault cut;
    cut.kind = ScriptedFault::Kind::CutAttachments;
    cut.cutAfterBytes = 1024 * 1024;
    server.ScriptFault(kDownload, cut);

    SoapUserContext transfer;
    transfer.SetTargetFolder(PathToWide(target));
    norlas__CResponseData* response = nullptr;
    EXPECT_NE(Download(transfer, response), SOAP_OK);
    EXPECT_GT(transfer.GetBytesTransferred(), 0u) << "the attachment had begun to arrive";
    // The cut comes after 1 MiB of 4, so the count must lie strictly between nothing and the whole
    // file; this proves that the fault struck during the attachment.
    EXPECT_LT(transfer.GetBytesTransferred(), 4u * 1024 * 1024);
    EXPECT_TRUE(FolderEntries(target).empty());
}

TEST_F(AttachmentTest, ExistingFileIsReplacedOnlyByACompleteOne)
{
    WriteWholeFile(target / "doc.indd", "old version");
    ServeFile(PatternBytes(2 * 1024 * 1024), L"doc.indd");
    ScriptedFault cut;
    cut.kind = ScriptedFault::Kind::CutAttachments;
    cut.cutAfterBytes = 512 * 1024;
    server.ScriptFault(kDownload, cut);
    {
        // The failed transfer ends with this block, so the folder is inspected once its context is
        // gone, and the later download starts with a fresh one.
        SoapUserContext transfer;
        transfer.SetTargetFolder(PathToWide(target));
        norlas__CResponseData* response = nullptr;
        EXPECT_NE(Download(transfer, response), SOAP_OK);
    }
    EXPECT_EQ(ReadWholeFile(target / "doc.indd"), "old version");
    EXPECT_EQ(FolderEntries(target), std::vector<std::string>{"doc.indd"});

    // The scripted fault would cut the next download too. The clearing comes before ServeFile so
    // that it cannot take away the new reply.
    server.ClearScript(kDownload);
    ServeFile("new version", L"doc.indd");
    SoapUserContext transfer;
    transfer.SetTargetFolder(PathToWide(target));
    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(Download(transfer, response), SOAP_OK);
    EXPECT_EQ(ReadWholeFile(target / "doc.indd"), "new version");
}

// A context that keeps existing files replaces nothing: a file of other bytes under the name stays
// and the attachment takes the first free name beside it; the same bytes already there are taken
// as the attachment. The context tells where each attachment went; the answer's file item too.
TEST_F(AttachmentTest, KeepingExistingFilesGivesAClashAFreeNameAndTakesTheSameBytesAsTheyAre)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> before; // name, bytes
        std::string savedAs;
        bool created;
    };
    // The search goes from name to name until one is free or holds the same bytes. In the fourth
    // case logo.png differs, but logo-1.png already equals the attachment, so it is taken and
    // nothing is created.
    const Case cases[] = {
        {"a free name", {}, "logo.png", true},
        {"the user's own file", {{"logo.png", "the user's logo"}}, "logo-1.png", true},
        {"the same bytes", {{"logo.png", "server logo"}}, "logo.png", false},
        {"an earlier clash's download",
         {{"logo.png", "mine"}, {"logo-1.png", "server logo"}},
         "logo-1.png",
         false},
        {"two clashes", {{"logo.png", "mine"}, {"logo-1.png", "older"}}, "logo-2.png", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(target);
        std::filesystem::create_directories(target);
        for (const auto& [name, bytes] : c.before)
            WriteWholeFile(target / name, bytes);
        ServeFile("server logo", L"logo.png");
        SoapUserContext transfer;
        transfer.SetTargetFolder(PathToWide(target));
        transfer.SetExistingFile(SoapUserContext::ExistingFile::KeepExisting);
        norlas__CResponseData* response = nullptr;
        ASSERT_EQ(Download(transfer, response), SOAP_OK) << client->Proxy().soap_fault_string();

        for (const auto& [name, bytes] : c.before)
            EXPECT_EQ(ReadWholeFile(target / name), bytes) << name;
        EXPECT_EQ(ReadWholeFile(target / c.savedAs), "server logo");
        // A new file adds one entry and a reused one adds none: "two clashes" ends with 2 + 1 = 3
        // files, "the same bytes" with 1.
        EXPECT_EQ(FolderEntries(target).size(), c.before.size() + (c.created ? 1 : 0));
        // The lookup goes by the name the server gave, not by the name on disk, which may be
        // logo-1.png.
        const SoapUserContext::SavedFile* saved = transfer.FindSavedFile(L"logo.png");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->path, PathToWide(target / c.savedAs));
        EXPECT_EQ(saved->created, c.created);
        EXPECT_EQ(transfer.FindSavedFile(L"other.png"), nullptr);
        const WireItem data = ReadWireItem(response->mData);
        ASSERT_EQ(data.items.size(), 2u);
        // The item keeps the server's name while its source points to the file really used, so the
        // two can differ after a clash.
        EXPECT_EQ(data.items[1].file.name, L"logo.png");
        EXPECT_EQ(data.items[1].file.source, target / c.savedAs);
    }
}
