// Editor packages end to end: tarvo-companion asks tarvo-host with the plug-in to check in a page
// of a document whose server announces a related editor document, and to import a local document
// with an editor document of its own; the stand-in server's request log shows the packages.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "common/TarvoCompression.h"
#include "common/TextConversions.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCreateRelatedEditorDocument.h"
#include "soap/Commands/SCUploadEditorDocument.h"
#include "tools/content-server/ContentModel.h"
#include "tools/content-server/WireRecord.h"

#include <gmock/gmock.h>

#include <fstream>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
class CompanionEditorPackage : public CompanionWithRunner
{
protected:
    void SetUp() override
    {
        CompanionWithRunner::SetUp();
        model_ = ServeDemoDocuments();
    }
    void TearDown() override
    {
        QuietStandInServer();
        CompanionWithRunner::TearDown();
    }

    // The "document.xml" of an attached package; empty when it does not unpack.
    std::string DocumentXmlOf(const WireFile& attachment, const std::string& name)
    {
        const fs::path file = home_ / name;
        std::ofstream(file, std::ios::binary) << attachment.bytes;
        TarvoCompression archive(PathToWide(file));
        std::string xml;
        if (!archive.OpenForRead() || !archive.FindEntry(L"document.xml"))
            return xml;
        const void* block = nullptr;
        std::size_t size = 0;
        int64_t offset = 0;
        while (archive.ReadBlock(&block, &size, &offset))
            xml.append(static_cast<const char*>(block), size);
        return xml;
    }
    std::vector<fs::path> PackagesLeft() const
    {
        std::vector<fs::path> left;
        const fs::path temp = home_.Path() / "Tarvo-LOCAL" / "ana" / "Temp";
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(temp, error))
            if (entry.path().extension() == ".tarvoe")
                left.push_back(entry.path());
        return left;
    }

    std::shared_ptr<ContentModel> model_;
};
} // namespace

TEST_F(CompanionEditorPackage, ACheckInSendsThePackageOfTheRelatedEditorDocument)
{
    model_->Documents().at(100).editorDocument = 555;
    auto host = StartHost("");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1001"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult checkin = Companion({"DepositarPagina", "--pages", "1001"});
    EXPECT_EQ(checkin.status, 0) << checkin.out << checkin.err;
    EXPECT_EQ(checkin.out, "Success: -1\nWindow: 0\n");
    EXPECT_EQ(host->Finish(true).status, 0);

    const auto checkins = RequestsOf(SCCheckIn::kCode);
    ASSERT_EQ(checkins.size(), 1u);
    const WireFile* package = wire::Get(checkins[0].params, SCCheckIn::EditorDocument);
    ASSERT_NE(package, nullptr) << "parameter 17";
    EXPECT_EQ(package->contentType, SCCheckIn::kEditorDocumentType);
    ASSERT_EQ(checkins[0].attachments.size(), 1u);
    const std::string document = DocumentXmlOf(checkins[0].attachments.front(), "sent.tarvoe");
    EXPECT_THAT(document, HasSubstr(R"(docid="555")"));
    EXPECT_THAT(document, HasSubstr(R"(relateddocid="100")"));
    EXPECT_THAT(document, HasSubstr(R"(<PAGE )"));
}

TEST_F(CompanionEditorPackage, AnImportWithAnEditorDocumentCreatesAndUploadsItsPackage)
{
    {
        host::Document& doc = session_->GetApplication().NewDocument(L"Contraportada", 2);
        session_->GetApplication().SaveDocumentAs(doc, juce::File((home_ / "Contraportada.tdoc").string()));
        session_->GetApplication().CloseAll();
    }
    auto host = StartHost("open " + (home_ / "Contraportada.tdoc").string() + "\n");
    const ProgramResult import =
        Companion({"ImportDocument", "--name", "Contraportada", "--inst-pub", "1", "--editor-document", "--page-info",
                   "1,0,0,1,0,4,4,4,4000,4000", "--page-info", "2,0,0,1,0,4,4,4,4000,4000"});
    EXPECT_EQ(import.status, 0) << import.out << import.err;
    EXPECT_EQ(import.out, "Done.\n");
    EXPECT_EQ(host->Finish(true).status, 0);

    const auto creations = RequestsOf(SCCreateRelatedEditorDocument::kCode);
    const auto uploads = RequestsOf(SCUploadEditorDocument::kCode);
    ASSERT_EQ(creations.size(), 1u);
    ASSERT_EQ(uploads.size(), 1u);
    const int32_t layoutId = wire::Get(creations[0].params, SCCreateRelatedEditorDocument::DocumentId);
    EXPECT_NE(layoutId, 0);
    const WireItem* width = wire::At(creations[0].params, SCCreateRelatedEditorDocument::FirstDimension.kPosition);
    ASSERT_NE(width, nullptr);
    EXPECT_GT(width->number, 0.0) << "the first page's width";
    const int32_t editorId = wire::Get(uploads[0].params, SCUploadEditorDocument::EditorDocumentId);
    EXPECT_EQ(wire::Get(uploads[0].params, SCUploadEditorDocument::Item1), layoutId);
    const WireFile* package = wire::Get(uploads[0].params, SCUploadEditorDocument::EditorPackage);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->contentType, SCUploadEditorDocument::kEditorPackageType);
    ASSERT_EQ(uploads[0].attachments.size(), 1u);
    const std::string document = DocumentXmlOf(uploads[0].attachments.front(), "uploaded.tarvoe");
    EXPECT_THAT(document, HasSubstr("docid=\"" + std::to_string(editorId) + "\""));
    EXPECT_THAT(document, HasSubstr("relateddocid=\"" + std::to_string(layoutId) + "\""));
    EXPECT_TRUE(PackagesLeft().empty()) << "the uploaded package is deleted";
    EXPECT_EQ(model_->Documents().at(layoutId).editorDocument, editorId) << "its check-ins must send the package";
}
