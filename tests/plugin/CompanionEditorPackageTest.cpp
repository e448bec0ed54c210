// Editor packages end to end: tarvo-companion asks tarvo-host with the plug-in to check in a page
// of a document whose server announces a related editor document, and to import a local document
// with an editor document of its own; the stand-in server's request log shows the packages, and
// the documents saved afterwards the image frames whose previews went into them.
#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/Snapshot.h"

#include "commonVrell/ContentManager/TarvoEditorPackageEntries.h"
#include "commonVrell/document/KivraBoxSets.h"
#include "commonVrell/document/KivraPageItem.h"

#include "common/SafeXmlParser.h"
#include "common/TarvoCompression.h"
#include "common/TextConversions.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "session/SessionTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCreateRelatedEditorDocument.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUploadEditorDocument.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/records/ServerObjects.h"
#include "soap/records/SyncRecords.h"
#include "tools/content-server/ContentModel.h"
#include "tools/content-server/OperationHandlers.h"
#include "tools/content-server/WireRecord.h"

#include <gmock/gmock.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <fstream>
#include <map>
#include <random>
#include <regex>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
// The host's peak while a check-in merges a package: under 50 MB for a small one, about 300 MB at
// the most nodes a package may build; a package without a bound on its nodes took it past a
// gigabyte.
constexpr long kHostPeakMegabytes = 512;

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

    // An entry of an attached package; empty when it does not unpack.
    std::string EntryOf(const WireFile& attachment, const std::string& name,
                        const wchar_t* entry = L"document.xml")
    {
        const fs::path file = home_ / name;
        std::ofstream(file, std::ios::binary) << attachment.bytes;
        TarvoCompression archive(PathToWide(file));
        std::string xml;
        if (!archive.OpenForRead() || !archive.FindEntry(entry))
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

    struct MetNewer
    {
        ProgramResult checkin;
        ProgramResult end;
        std::string log;
    };
    // Page 1001 checked out, then the package made the server's newer version of its document 100,
    // which the check-in of the page meets; what the companion and the host said, and the log.
    MetNewer CheckInMeetingNewer(const fs::path& package)
    {
        auto host = StartHost("");
        const ProgramResult checkout =
            Companion({"RetirarPagina", "--layout", "--content", "--page", "1001"});
        EXPECT_EQ(checkout.status, 0) << checkout.out << checkout.err;
        {
            const std::lock_guard<std::mutex> guard(model_->Lock());
            ContentModel::Document& served = model_->Documents().at(100);
            const int32_t next = ContentModel::CurrentVersion(served) + 1;
            served.versions[next] = model_->KeepVersion("doc", 100, next, package,
                                                        wire::Get(served.record, SDInfoDoc::FileReference));
            constexpr int32_t kEditorPackageKind = 10;
            wire::Set(served.record, SDInfoDoc::DocumentKind, kEditorPackageKind);
        }
        MetNewer met;
        met.checkin = Companion({"DepositarPagina", "--pages", "1001"});
        met.end = host->Finish(true);
        for (const auto& entry : fs::directory_iterator(home_ / "tarvologs"))
            met.log += ReadWholeFile(entry.path());
        return met;
    }
    void ExpectStoppedWithTheMergeError(const MetNewer& met, const std::string& why)
    {
        EXPECT_NE(met.checkin.status, 0) << met.checkin.out;
        EXPECT_THAT(met.checkin.out, HasSubstr("Error in merge document"));
        EXPECT_EQ(met.end.status, 0) << met.end.out << met.end.err;
        EXPECT_THAT(met.end.out, HasSubstr("alert: Tarvo: Error merging document"));
        EXPECT_TRUE(RequestsOf(SCCheckIn::kCode).empty());
        EXPECT_THAT(met.log, HasSubstr(why));
        EXPECT_FALSE(FilesIn(home_.Path() / "Tarvo-LOCAL" / "ana" / "Paginas" / "100").empty())
            << "the checked-out document stays";
    }

    std::shared_ptr<ContentModel> model_;
};

// The start tag of the element with that node id; empty when there is none.
std::string ElementOfNode(const std::string& xml, int nodeId)
{
    std::smatch found;
    const std::regex tag("<[A-Za-z]+ [^>]*nodeid=\"" + std::to_string(nodeId) + "\"[^>]*>");
    return std::regex_search(xml, found, tag) ? found.str() : std::string();
}

// The image map of the fixture's entity 2007 as a check-in completes it: a main image 300 by 200
// points, a rect 100 by 50 at (20, 20) inside it and a circle 40 by 20 centred at (180, 110), in a
// document asking for previews 600 pixels wide.
void ExpectCompletedImageMap(const std::string& xml)
{
    struct Expected
    {
        int nodeId;
        std::vector<std::string> attributes;
    };
    const Expected table[] = {
        {4, {R"(width="300.000000")", R"(height="200.000000")", R"(res="2.000000")", R"(scale="1.000000")"}},
        {5,
         {R"(width="100.000000")", R"(height="50.000000")", R"(x="20.000000")", R"(y="20.000000")",
          R"(res="6.000000")", R"(scale="1.000000")"}},
        {6, {R"(x="180.000000")", R"(y="110.000000")", R"(radius="10.000000")", R"(res="15.000000")"}},
    };
    for (const Expected& node : table)
    {
        const std::string element = ElementOfNode(xml, node.nodeId);
        for (const std::string& attribute : node.attributes)
            EXPECT_THAT(element, HasSubstr(attribute)) << "node " << node.nodeId << " in\n" << xml;
    }
}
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
    const std::string document = EntryOf(checkins[0].attachments.front(), "sent.tarvoe");
    EXPECT_THAT(document, HasSubstr(R"(docid="555")"));
    EXPECT_THAT(document, HasSubstr(R"(relateddocid="100")"));
    EXPECT_THAT(document, HasSubstr(R"(<PAGE )"));
}

// The server's newer version of the document, met at check-in, is an editor package beyond what a
// package may hold: the merge refuses it, saying why in the log, the user is told the merge failed
// and the check-in stops before the document goes to the server; the checked-out document stays.
TEST_F(CompanionEditorPackage, ACheckInMeetingANewerPackageOfTooManyEntriesStopsWithTheMergeError)
{
    const fs::path package = home_ / "newer.tarvoe";
    {
        TarvoCompression archive(PathToWide(package));
        ASSERT_TRUE(archive.OpenForWrite());
        for (uint64_t i = 0; i < TarvoEditorPackageEntries::kMaxEntries; ++i)
            archive.AddEntry(L"previews/" + std::to_wstring(i), "", 0);
        archive.AddEntry(L"document.xml", "<TarvoEiDoc/>", 13);
        ASSERT_TRUE(archive.Close());
    }
    const MetNewer met = CheckInMeetingNewer(package);
    ExpectStoppedWithTheMergeError(met, "cannot be read: it holds more than 100000 entries");
}

// A package of a few hundred kilobytes whose EI content is 20 MB of empty elements: five million
// nodes, which took the host past a gigabyte as a tree. The merge stops at the most nodes a package
// may build, and the host stays far below that.
TEST_F(CompanionEditorPackage, ACheckInMeetingANewerPackageOfTooManyNodesStopsWithTheMergeError)
{
    std::string content = "<CONTENT>";
    std::mt19937 random(7);
    for (int i = 0; i < 5'000'000; ++i)
        content += random() % 16 == 0 ? "<Q/>" : "<P/>";
    content += "</CONTENT>";
    const std::string document =
        R"(<TarvoEiDoc><EIFILES><EIFILE idei="4242" type="2"/></EIFILES></TarvoEiDoc>)";
    const fs::path package = home_ / "newer.tarvoe";
    {
        TarvoCompression archive(PathToWide(package));
        ASSERT_TRUE(archive.OpenForWrite());
        archive.AddEntry(L"document.xml", document.data(), document.size());
        archive.AddEntry(L"EI-4242.xml", content.data(), content.size());
        ASSERT_TRUE(archive.Close());
    }
    ASSERT_LT(fs::file_size(package), 512u << 10);
    ASSERT_GE(TarvoEditorPackageEntries::InflateLimit(fs::file_size(package)), content.size() + (1 << 20))
        << "within what the package may inflate to";
    const MetNewer met = CheckInMeetingNewer(package);
    ExpectStoppedWithTheMergeError(
        met, "cannot be read: its XML builds more than 1000000 nodes (EI-4242.xml passes the bound)");
    EXPECT_LT(met.end.peakMegabytes, kHostPeakMegabytes) << "the host's peak memory";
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
        Companion({"ImportDocument", "--name", "Contraportada", "--inst-pub", "1", "--editor-document",
                   "--page-info", "1,0,0,1,0,4,4,4,4000,4000", "--page-info", "2,0,0,1,0,4,4,4,4000,4000"});
    EXPECT_EQ(import.status, 0) << import.out << import.err;
    EXPECT_EQ(import.out, "Done.\n");
    EXPECT_EQ(host->Finish(true).status, 0);

    const auto creations = RequestsOf(SCCreateRelatedEditorDocument::kCode);
    const auto uploads = RequestsOf(SCUploadEditorDocument::kCode);
    ASSERT_EQ(creations.size(), 1u);
    ASSERT_EQ(uploads.size(), 1u);
    const int32_t layoutId = wire::Get(creations[0].params, SCCreateRelatedEditorDocument::DocumentId);
    EXPECT_NE(layoutId, 0);
    const WireItem* width =
        wire::At(creations[0].params, SCCreateRelatedEditorDocument::FirstDimension.kPosition);
    ASSERT_NE(width, nullptr);
    EXPECT_GT(width->number, 0.0) << "the first page's width";
    const int32_t editorId = wire::Get(uploads[0].params, SCUploadEditorDocument::EditorDocumentId);
    EXPECT_EQ(wire::Get(uploads[0].params, SCUploadEditorDocument::Item1), layoutId);
    const WireFile* package = wire::Get(uploads[0].params, SCUploadEditorDocument::EditorPackage);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->contentType, SCUploadEditorDocument::kEditorPackageType);
    ASSERT_EQ(uploads[0].attachments.size(), 1u);
    const std::string document = EntryOf(uploads[0].attachments.front(), "uploaded.tarvoe");
    EXPECT_THAT(document, HasSubstr("docid=\"" + std::to_string(editorId) + "\""));
    EXPECT_THAT(document, HasSubstr("relateddocid=\"" + std::to_string(layoutId) + "\""));
    EXPECT_TRUE(PackagesLeft().empty()) << "the uploaded package is deleted";
    EXPECT_EQ(model_->Documents().at(layoutId).editorDocument, editorId)
        << "its check-ins must send the package";
}

// The server's document 103, whose entity's tagged text holds an inline formula whose MathML
// declares an internal entity, checked out and in: the editor package the check-in sends holds
// the entity's text where it was referred to in the entity's content file (it held "&e;" without
// the declaration, an entry neither the server nor a merge could read), which parses as every
// package entry is parsed.
TEST_F(CompanionEditorPackage, ACheckInSendsAFormulasInternalEntityAsItsText)
{
    model_->Documents().at(103).editorDocument = 556;
    InstallLookups(StandInServer(), model_);
    InstallCheckoutOperations(StandInServer(), model_);
    InstallEntityOperations(StandInServer(), model_);
    fs::copy(TARVO_DEMO_FIXTURE_FILES "/content", home_ / "contenido", fs::copy_options::recursive);
    home_.WriteSession("server", "[Privileges]\nAll=true\n[Content]\nFolder=contenido\n");
    // The server's next version of the document has the formula inside the entity's tagged text.
    const fs::path withFormula = home_ / "formula-103.tdoc";
    int32_t entity = 0;
    {
        const std::lock_guard<std::mutex> guard(model_->Lock());
        host::Document& doc = session_->GetApplication().OpenDocument(
            juce::File(ContentModel::CurrentFile(model_->Documents().at(103)).string()), false);
        std::vector<KivraPageItem> items;
        KivraDocument(&doc, host::Database::kRootUID).GetPageItems(items, kivra_boxes::kAllWithCells);
        host::UID story = host::kInvalidUID;
        int tagged = -1, taggedLength = 0;
        for (const KivraPageItem& item : items)
            if (story == host::kInvalidUID && item.GetEIId() != 0 &&
                doc.GetFrameContent(item.GetUID()) == host::FrameContent::Text)
                for (const host::CustomRange& range : host::CustomTextAttributes::GetRanges(
                         doc, host::TextStories::GetStory(doc, item.GetUID())))
                    if (range.attributeClass == tarvo::session::kTagAttributeClass && range.length > 1)
                    {
                        story = host::TextStories::GetStory(doc, item.GetUID());
                        tagged = range.start;
                        taggedLength = range.length;
                        entity = item.GetEIId();
                        break;
                    }
        ASSERT_NE(story, host::kInvalidUID) << "the tagged text of an entity";
        // The run is the text of the entity's first paragraph node, which the package writes.
        host::CustomTextAttributes::Apply(doc, story, tagged, taggedLength,
                                          tarvo::session::kTagAttributeClass,
                                          tarvo::session::SessionTagUtils::TagValue({6, entity, 2}, L"P"));
        const host::UID formula = host::TextStories::CreateInlineFrame(doc, story, tagged + 1, {0, 0, 30, 20},
                                                                       host::FrameContent::Graphic);
        KivraPageItem(&doc, formula).SetIsFormula(true);
        KivraPageItem(&doc, formula)
            .SetMathML(R"(<!DOCTYPE math [<!ENTITY e "x">]><math><mi>&e;</mi></math>)");
        session_->GetApplication().SaveDocumentAs(doc, juce::File(withFormula.string()));
        session_->GetApplication().CloseAll();
        ContentModel::Document& served = model_->Documents().at(103);
        const int32_t next = ContentModel::CurrentVersion(served) + 1;
        served.versions[next] = model_->KeepVersion("doc", 103, next, withFormula,
                                                    wire::Get(served.record, SDInfoDoc::FileReference));
    }
    auto host = StartHost("");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult checkin = Companion({"DepositarPagina", "--pages", "1007"});
    EXPECT_EQ(checkin.status, 0) << checkin.out << checkin.err;
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;

    const auto checkins = RequestsOf(SCCheckIn::kCode);
    ASSERT_EQ(checkins.size(), 1u) << end.out;
    ASSERT_EQ(checkins[0].attachments.size(), 1u);
    const std::string content = EntryOf(checkins[0].attachments.front(), "sent.tarvoe",
                                        (L"EI-" + std::to_wstring(entity) + L".xml").c_str());
    EXPECT_THAT(content, HasSubstr("<math><mi>x</mi></math>"));
    EXPECT_THAT(content, testing::Not(HasSubstr("&e;")));
    ASSERT_FALSE(content.empty());
    xercesc::XMLPlatformUtils::Initialize();
    {
        SafeXmlParser parser(XmlDocumentType::Refused);
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(content.data()),
                                                content.size(), "EI-2007.xml");
        EXPECT_NO_THROW(parser.ParseSafely(source));
    }
    xercesc::XMLPlatformUtils::Terminate();
}

TEST_F(CompanionEditorPackage, EndToEndCheckInsByMenuAndCompanionSendTheCompletedImageMap)
{
    // Document 103's page 1007 carries entity 2007 with its image map; the session reads the
    // entity's content record from a copy of the fixture's content folder (the session keeps
    // the content it saves there).
    model_->Documents().at(103).editorDocument = 556;
    InstallLookups(StandInServer(), model_);
    InstallCheckoutOperations(StandInServer(), model_);
    InstallEntityOperations(StandInServer(), model_);
    fs::copy(TARVO_DEMO_FIXTURE_FILES "/content", home_ / "contenido", fs::copy_options::recursive);
    home_.WriteSession("server", "[Login]\nCheckInWorkflow=true\n[Privileges]\nAll=true\n"
                                 "[Content]\nFolder=contenido\n");
    // The menu's check-in asks for the stages first: page 1007 moves on to Redacción.
    // Photographed into the build's gallery with the stage chosen, to be looked at.
    const fs::path stageShot = GalleryFolder() / "menu-checkin-change-stage.png";
    fs::remove(stageShot);
    auto host = StartHost("waitfor document 60\n"
                          "menu Tarvo:Tags:Commit Tags\n"
                          "menu Tarvo:Check In:Layout and Content\n"
                          "ui dump dialog\n"
                          "ui set page0.stage Redacción\n"
                          "snapshot " +
                          stageShot.string() +
                          " dialog\n"
                          "ui press btOk\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    // The dialog's OK lets the menu's check-in go on while the script ends: the server's log says
    // when it has arrived.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (RequestsOf(SCCheckIn::kCode).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(RequestsOf(SCCheckIn::kCode).size(), 1u) << "the menu's check-in\n" << host->Finish(true).out;

    const ProgramResult again = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    const ProgramResult checkin = Companion({"DepositarPagina", "--pages", "1007"});
    EXPECT_EQ(checkin.status, 0) << checkin.out << checkin.err;
    EXPECT_EQ(checkin.out, "Success: -1\nWindow: 0\n");
    const ProgramResult end = host->Finish(true);
    EXPECT_THAT(end.out, HasSubstr("alert: The tags have been committed.")) << end.out;
    EXPECT_THAT(end.out, testing::Not(HasSubstr("alert: Tarvo Error"))) << end.out;
    EXPECT_THAT(end.out, HasSubstr(R"(page0.stage juce::ComboBox)")) << "the stage dialog was shown:\n"
                                                                     << end.out;
    // The dialog as the user saw it.
    const juce::Image shot = juce::ImageFileFormat::loadFrom(juce::File(stageShot.string()));
    ASSERT_TRUE(shot.isValid()) << end.out;
    EXPECT_EQ(shot.getWidth(), 550);
    EXPECT_EQ(shot.getHeight(), 340);

    // The stage chosen in the dialog reached the server with the menu's check-in.
    const auto syncs = RequestsOf(SCSyncDocPages::kCode);
    ASSERT_FALSE(syncs.empty());
    std::vector<std::pair<int32_t, int32_t>> stages;
    for (const WireItem& page : wire::Get(syncs.front().params, SCSyncDocPages::Pages))
        stages.emplace_back(wire::Get(page, SDInfoSyncDocPages::PageId),
                            wire::Get(page, SDInfoSyncDocPages::NewStageId));
    EXPECT_EQ(stages, (std::vector<std::pair<int32_t, int32_t>>{{1007, 11}, {1008, 0}}));
    EXPECT_EQ(wire::Get(StandInServer().Store().Find(SOPage::kKind, 1007).value(), SOPage::PageStageId), 11);

    // Each check-in sends the editor package, whose copy of the entity has its image map
    // completed. The content record, changed by the completion, is a content file of each:
    // listed in parameter 16 and uploaded, completed, as "AdjuntoContenido", from the first on.
    const auto checkins = RequestsOf(SCCheckIn::kCode);
    ASSERT_EQ(checkins.size(), 2u);
    for (std::size_t i = 0; i < checkins.size(); ++i)
    {
        SCOPED_TRACE("check-in " + std::to_string(i + 1));
        const WireFile* package = wire::Get(checkins[i].params, SCCheckIn::EditorDocument);
        ASSERT_NE(package, nullptr);
        EXPECT_EQ(package->contentType, SCCheckIn::kEditorDocumentType);
        ASSERT_EQ(checkins[i].attachments.size(), 1u);
        const std::string name = "sent-" + std::to_string(i) + ".tarvoe";
        EXPECT_THAT(EntryOf(checkins[i].attachments.front(), name), HasSubstr(R"(docid="556")"));
        ExpectCompletedImageMap(EntryOf(checkins[i].attachments.front(), name, L"EI-2007.xml"));
    }
    for (std::size_t i = 0; i < checkins.size(); ++i)
    {
        bool listed = false;
        for (const WireItem& file : wire::Get(checkins[i].params, SCCheckIn::ContentFiles))
            listed = listed || (wire::Get(file, SDContentFile::ContentId) == 2007 &&
                                wire::Get(file, SDContentFile::ContentType) == 1 &&
                                wire::Get(file, SDContentFile::FileName) == L"EI-2007.xml" &&
                                !wire::Get(file, SDContentFile::NotUploaded));
        EXPECT_TRUE(listed) << "parameter 16 of check-in " << i + 1 << " lists EI-2007.xml";
    }
    std::vector<std::string> contentUploads;
    for (const RecordedRequest& upload : RequestsOf(SCUploadFile::kCode))
        for (const WireFile& file : upload.attachments)
            if (file.contentType == SCUploadFile::kContentFileType &&
                file.bytes.find("IMAGEMAP") != std::string::npos)
                contentUploads.push_back(file.bytes);
    ASSERT_EQ(contentUploads.size(), 2u);
    for (const std::string& upload : contentUploads)
        ExpectCompletedImageMap(upload);
}

// The image frame of entity 2007 that the package writes as a graphic has its snapshot tracked:
// the check-in (a revision, so the entity stays checked out) stores its fingerprint, and Clear
// Snapshot Fingerprints empties it again, as the documents saved after each show.
TEST_F(CompanionEditorPackage, TheFramesOfThePackagesImagesHaveTheirSnapshotsTracked)
{
    model_->Documents().at(103).editorDocument = 556;
    InstallLookups(StandInServer(), model_);
    InstallCheckoutOperations(StandInServer(), model_);
    InstallEntityOperations(StandInServer(), model_);
    // The entity's main image is an image node: the package writes its frame as a graphic.
    std::ifstream fixture(TARVO_DEMO_FIXTURE_FILES "/content/EI-2007.xml", std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(fixture), {}};
    const std::string image = R"(<IMAGE nodeid="4")";
    ASSERT_NE(content.find(image), std::string::npos);
    content.replace(content.find(image), image.size(), image + R"( nodeType="image")");
    fs::create_directories(home_ / "contenido");
    WriteWholeFile(home_ / "contenido" / "EI-2007.xml", content);
    home_.WriteSession("server", "[Privileges]\nAll=true\n[Content]\nFolder=contenido\n");
    const fs::path revised = home_ / "revised.tdoc", cleared = home_ / "cleared.tdoc";
    auto host = StartHost("waitfor document 60\n"
                          "menu Tarvo:Tags:Commit Tags\n"
                          "menu Tarvo:Check In Revision:Layout and Content\n"
                          "saveas " +
                          revised.string() +
                          "\n"
                          "menu Tarvo:Document:Clear Snapshot Fingerprints\n"
                          "saveas " +
                          cleared.string() + "\nclose\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    ASSERT_TRUE(WaitForFile(cleared)) << host->Finish(true).out;
    const ProgramResult end = host->Finish(true);
    EXPECT_THAT(end.out, testing::Not(HasSubstr("alert: Tarvo Error"))) << end.out;
    ASSERT_EQ(RequestsOf(SCCheckIn::kCode).size(), 1u) << end.out;

    // The frames the package's images came from, by their preview names, with what they store.
    const auto imageFrames = [this](const fs::path& file)
    {
        std::map<std::wstring, std::pair<bool, std::string>> frames;
        host::Document& doc = session_->GetApplication().OpenDocument(juce::File(file.string()), false);
        std::vector<KivraPageItem> items;
        KivraDocument(&doc, host::Database::kRootUID).GetPageItems(items, kivra_boxes::kAllWithCells);
        for (const KivraPageItem& item : items)
            if (item.GetPreviewName().starts_with(L"prev_2007_"))
                frames[item.GetPreviewName()] = {item.GetHasPreview(), item.GetSnapshotHash()};
        session_->GetApplication().CloseAll();
        return frames;
    };
    const auto afterCheckIn = imageFrames(revised);
    ASSERT_EQ(afterCheckIn.size(), 1u) << "the frame of node 4";
    EXPECT_EQ(afterCheckIn.begin()->first, L"prev_2007_4.png");
    for (const auto& [name, stored] : afterCheckIn)
    {
        SCOPED_TRACE(WideToUtf8(name));
        EXPECT_TRUE(stored.first) << "its snapshot tracked";
        EXPECT_EQ(stored.second.size(), 28u) << "the fingerprint the check-in stored";
    }
    const auto afterClearing = imageFrames(cleared);
    ASSERT_EQ(afterClearing.size(), afterCheckIn.size());
    for (const auto& [name, stored] : afterClearing)
    {
        SCOPED_TRACE(WideToUtf8(name));
        EXPECT_TRUE(stored.first);
        EXPECT_EQ(stored.second, "") << "cleared for the next check-in to make its preview again";
    }
}
