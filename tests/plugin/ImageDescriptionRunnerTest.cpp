// AI image descriptions in tarvo-host as a user starts them from the Tarvo menu: the AI set-up
// comes from the stand-in server, the chat stand-in answers over HTTPS under a test authority,
// the image boxes of an edited entity get their alternative text and the entity's description
// elements their text; boxes that do not qualify are left alone.
#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/WebStandin.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/model/PageItems.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "session/SessionTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/Commands/SCGetAISetup.h"

namespace
{
const std::string kKey = "sk-runner-93b1f0";
const std::string kAnswer = "A blue rectangle on a white background.";

// Each figure is a case of its own. Image 3 has a caption but no description element, so one must
// be made, and lastid 20 makes its node id 21. Image 7 has two description elements, of which the
// first, node 8, is to be filled. Image 11 lacks isAIImage and must be left alone.
const char kContent[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<story nodeid="1" lastid="20">
  <figure nodeid="2"><image nodeid="3" isAIImage="true"/><caption nodeid="4" isAIImageCaption="true">The harbour at dawn</caption><caption nodeid="x" isAIImageCaption="true">not placed</caption></figure>
  <figure nodeid="6"><image nodeid="7" isAIImage="true"/><alt nodeid="8" isAIImageDescription="true">old</alt><alt nodeid="9" isAIImageDescription="true">second</alt></figure>
  <figure nodeid="10"><image nodeid="11"/></figure>
</story>
)";

// The sequence puts alt elements after the captions and allows any number of them, so a figure
// without a description can be given one and still be valid.
const char kSchema[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="story">
    <xs:complexType><xs:sequence><xs:element ref="figure" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
      <xs:attribute name="nodeid" type="xs:string"/><xs:attribute name="lastid" type="xs:string"/></xs:complexType>
  </xs:element>
  <xs:element name="figure">
    <xs:complexType><xs:sequence>
      <xs:element ref="image" minOccurs="0"/>
      <xs:element ref="caption" minOccurs="0" maxOccurs="unbounded"/>
      <xs:element ref="alt" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence><xs:attribute name="nodeid" type="xs:string"/></xs:complexType>
  </xs:element>
  <xs:element name="image"><xs:complexType><xs:attribute name="nodeid" type="xs:string"/>
    <xs:attribute name="isAIImage" type="xs:string"/></xs:complexType></xs:element>
  <xs:element name="caption"><xs:complexType mixed="true"><xs:attribute name="nodeid" type="xs:string"/>
    <xs:attribute name="isAIImageCaption" type="xs:string" fixed="true"/></xs:complexType></xs:element>
  <xs:element name="alt"><xs:complexType mixed="true"><xs:attribute name="nodeid" type="xs:string"/>
    <xs:attribute name="isAIImageDescription" type="xs:string" default="true"/></xs:complexType></xs:element>
</xs:schema>
)";

class ImageDescriptionRunner : public CompanionWithRunner
{
protected:
    // UIDs handed back by MakeDocument, with which a test finds the same boxes again once the host
    // program has saved the file. The last four must stay without alternative text.
    struct Boxes
    {
        host::UID described = host::kInvalidUID;  // image 3, caption 4 placed
        host::UID twoAlts = host::kInvalidUID;    // image 7, two description elements
        host::UID plainType = host::kInvalidUID;  // EI type 100
        host::UID untagged = host::kInvalidUID;   // tag index 0
        host::UID notAIImage = host::kInvalidUID; // element 11 lacks isAIImage
        host::UID notEdited = host::kInvalidUID;  // EI 9 is not checked out
    };

    void SetUp() override
    {
        CompanionWithRunner::SetUp();
        QuietStandInServer();
        certificates_ = std::make_unique<TestCertificates>(home_.Path());
        ASSERT_TRUE(certificates_->Made());
        std::filesystem::create_directories(home_ / "content");
        WriteWholeFile(home_ / "content" / "EI-6.xml", kContent);
        WriteWholeFile(home_ / "content" / "EI-6.xsd", kSchema);
        WriteWholeFile(home_ / "content" / "EI-9.xml", kContent);
        home_.WriteSession("server", "[Content]\nFolder=content\n");
        home_.WriteConfig("CAFile=" + certificates_->AuthorityFile().string() + "\n");
    }

    void StartChat(std::vector<std::string> more = {})
    {
        std::filesystem::create_directories(home_ / "bodies");
        std::vector<std::string> options{"--cert",   certificates_->ServerFile("IP:127.0.0.1").string(),
                                         "--key",    kKey,
                                         "--bodies", (home_ / "bodies").string()};
        options.insert(options.end(), more.begin(), more.end());
        chat_ = std::make_unique<WebStandin>("chat", options, home_.Path());
        ASSERT_TRUE(chat_->Listening()) << chat_->Output();
        // The last three values are paths into the call template, saying where the picture, the
        // prompt and the resolution are put. The <opt> part of the prompt depends on the caption:
        // image 3 yields "Describe. Caption: The harbour at dawn", image 7, having no caption,
        // just "Describe.".
        const std::string setup =
            R"({"apiKey":")" + kKey + R"(","url":")" + chat_->Endpoint() +
            R"(/v1/chat/completions","call":{"model":"m","messages":[{"role":"user","content":[)"
            R"({"type":"text","text":"Describe.<opt> Caption: {caption}</opt>"},)"
            R"({"type":"image_url","image_url":{"url":"","detail":"auto"}}]}]},)"
            R"("imageValue":"messages[0].content[1].image_url.url","textValue":"messages[0].content[0].text",)"
            R"("highResValue":"messages[0].content[1].image_url.detail"})";
        ScriptedReply reply;
        reply.data = WireItem::Array({WireItem::CString(setup)});
        StandInServer().ScriptReply(SCGetAISetup::kCode, reply);
    }

    // Builds the layout in the test's own process, saves it and closes it, so that the host
    // program works from the file. Entity 6 is set up as being edited and entity 9 as not.
    Boxes MakeDocument(const std::filesystem::path& file)
    {
        Boxes boxes;
        host::Document& doc = session_->GetApplication().NewDocument(L"Imagenes", 1);
        KivraDocument handle(&doc, host::Database::kRootUID);
        handle.SetDocId(77);
        handle.SetDocKind(kKivraDocLayout);
        handle.SetEIInfo(6, 6, 0, true, true);
        handle.SetEIInfo(9, 9, 0, false, false);
        handle.SaveRecord();
        double x = 20;
        // Places the boxes in a row, 90 wide at steps of 100. Every box that must be skipped
        // differs from a qualifying one in a single argument: type 100 instead of 101, tag 0 or
        // 11, or entity 9 instead of 6.
        auto box = [&](int32_t eiId, int32_t type, int32_t tag)
        {
            const host::UID frame = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(),
                                                    {x, 20, 90, 60}, host::FrameContent::Graphic);
            x += 100;
            KivraPageItem item(&doc, frame);
            item.SetEIId(eiId);
            item.SetEIType(type);
            item.SetTagIndex(tag);
            return frame;
        };
        boxes.described = box(6, 101, 3);
        boxes.twoAlts = box(6, 101, 7);
        boxes.plainType = box(6, 100, 3);
        boxes.untagged = box(6, 101, 0);
        boxes.notAIImage = box(6, 101, 11);
        boxes.notEdited = box(9, 101, 3);
        const host::UID caption =
            host::TextStories::CreateTextFrame(doc, doc.GetSpreads().front(), doc.GetLayers().front(),
                                               {20, 200, 300, 40}, u"The harbour at dawn");
        // Tags the whole text, 19 characters, as node 4 of entity 6. This links the placed text to
        // the caption beside image 3; the caption with node id "x" has no text in the document.
        host::CustomTextAttributes::Apply(doc, host::TextStories::GetStory(doc, caption), 0, 19,
                                          tarvo::session::kTagAttributeClass,
                                          tarvo::session::SessionTagUtils::TagValue({6, 6, 4}, L"caption"));
        session_->GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
        session_->GetApplication().CloseAll();
        return boxes;
    }

    // Reopens the saved file, so it reports what reached the disk and not what the host program
    // held in memory. The text is copied before CloseAll, after which doc must not be used.
    std::wstring AltText(const std::filesystem::path& file, host::UID item)
    {
        host::Document& doc = session_->GetApplication().OpenDocument(juce::File(file.string()), false);
        const std::wstring text = host::PageItems::GetAltText(doc, item);
        session_->GetApplication().CloseAll();
        return text;
    }

    // Searches on from one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    std::unique_ptr<TestCertificates> certificates_;
    std::unique_ptr<WebStandin> chat_;
};

TEST_F(ImageDescriptionRunner, TheImagesOfEditedEntitiesAreDescribedTwice)
{
    StartChat();
    const auto file = home_ / "Imagenes.tdoc";
    const Boxes boxes = MakeDocument(file);
    // Two runs over all images answered at once, the document saved; then the dialog as a run
    // over the selected box opens it, cancelled.
    const ProgramResult run = RunHostScript("open " + file.string() +
                                            "\n"
                                            "dialog 1\naction 0x18627A\n"
                                            "dialog 1\naction 0x18627A\n"
                                            "save\n"
                                            "select " +
                                            std::to_string(boxes.described) +
                                            "\nidle 1\n"
                                            "action 0x18627A\nui dump dialog\nui press btCancel\nidle 1\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string& out = run.out;

    // The dialog opened with the selection's choice and low resolution.
    const auto dump = out.find("aiImages.selected");
    ASSERT_NE(dump, std::string::npos) << out;
    // Cuts the dump line of one control out of the output. The space after the id keeps a longer
    // id with the same beginning from matching; a missing id gives an empty string, on which the
    // checks below fail.
    const auto lineOf = [&out](const std::string& id)
    {
        const auto at = out.find(id + " ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_NE(lineOf("aiImages.selected").find("\"Selected images\" on"), std::string::npos)
        << lineOf("aiImages.selected");
    EXPECT_NE(lineOf("aiImages.all").find("\"All document images\" off"), std::string::npos)
        << lineOf("aiImages.all");
    EXPECT_NE(lineOf("aiImages.low").find("\"Low resolution\" on"), std::string::npos)
        << lineOf("aiImages.low");
    EXPECT_EQ(out.find("alert: "), std::string::npos) << out;

    // Two images each run: the other boxes do not qualify.
    const std::string log = chat_->Log();
    // Two qualifying images in two runs make four requests. The third dialog was cancelled and
    // adds none.
    EXPECT_EQ(Count(log, "bearer=accepted"), 4u) << log;
    EXPECT_EQ(log.find(kKey), std::string::npos);
    const std::string first = ReadWholeFile(home_ / "bodies" / "request-1.json");
    // The doubled backslash looks for the two characters \n as JSON writes a line break, since the
    // body is compared unparsed.
    EXPECT_NE(first.find("Describe. Caption: The harbour at dawn\\n"), std::string::npos) << first;
    EXPECT_NE(first.find("data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    EXPECT_NE(first.find("\"low\""), std::string::npos) << first;
    const std::string second = ReadWholeFile(home_ / "bodies" / "request-2.json");
    // The closing quote is part of the search: it proves that nothing follows the prompt, so the
    // optional caption part went as a whole.
    EXPECT_NE(second.find("\"text\": \"Describe.\""), std::string::npos) << second;

    // A new description element (node 21) for the first image, reused by the second run; only
    // the first of the two description elements beside the other image.
    EXPECT_EQ(Count(out, "session: node text changed: kind 6, object 6, node 21\n"), 2u) << out;
    EXPECT_EQ(Count(out, "session: node text changed: kind 6, object 6, node 8\n"), 2u) << out;
    EXPECT_EQ(out.find("node 9\n"), std::string::npos) << out;
    // Node 22 would mean that the second run had made another description element instead of
    // filling node 21 again.
    EXPECT_EQ(out.find("node 22\n"), std::string::npos) << out;

    const std::wstring answer = juce::String(kAnswer).toWideCharPointer();
    EXPECT_EQ(AltText(file, boxes.described), answer) << out;
    EXPECT_EQ(AltText(file, boxes.twoAlts), answer);
    for (host::UID skipped : {boxes.plainType, boxes.untagged, boxes.notAIImage, boxes.notEdited})
        EXPECT_EQ(AltText(file, skipped), L"") << skipped;
}

// An entity that has used every node id up to the largest gets no new description element: the
// image that needs one is not described, and an alert says why in the content palette's words;
// the image whose description element is there is described.
TEST_F(ImageDescriptionRunner, PastTheLargestNodeIdTheImageWithoutADescriptionIsToldInWords)
{
    StartChat();
    std::string content = kContent;
    // Replaces the 11 characters of lastid="20" with the largest 32-bit signed value, which leaves
    // no next id to give out. It has to be written before the host program opens the document.
    content.replace(content.find(R"(lastid="20")"), 11, R"(lastid="2147483647")");
    WriteWholeFile(home_ / "content" / "EI-6.xml", content);
    const auto file = home_ / "Imagenes.tdoc";
    const Boxes boxes = MakeDocument(file);
    const ProgramResult run =
        RunHostScript("open " + file.string() + "\ndialog 1\naction 0x18627A\nsave\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(Count(run.out,
                    "alert: Tarvo: The node cannot be made: entity 6 has used every node id up to the "
                    "largest, 2147483647.\n"),
              1u)
        << run.out;
    EXPECT_EQ(run.out.find("dialog: Tarvo Error"), std::string::npos) << run.out;
    // The one request is for image 7, which already has node 8. Image 3 is given up before
    // anything is sent for it.
    EXPECT_EQ(Count(chat_->Log(), "bearer=accepted"), 1u) << chat_->Log();
    EXPECT_EQ(AltText(file, boxes.described), L"") << run.out;
    EXPECT_EQ(AltText(file, boxes.twoAlts), juce::String(kAnswer).toWideCharPointer()) << run.out;
}

TEST_F(ImageDescriptionRunner, AServiceErrorKeepsTheEarlierDescriptionsAndIsShown)
{
    StartChat({"--fail-after", "1"});
    const auto file = home_ / "Imagenes.tdoc";
    const Boxes boxes = MakeDocument(file);
    // Kept to show that the save after the failed run did write the document again.
    const auto before = ReadWholeFile(file);
    // Two dialog answers are queued because this run opens two dialogs: the one for choosing
    // images and then the error.
    const ProgramResult run = RunHostScript("open " + file.string() +
                                            "\n"
                                            "dialog 1\ndialog 1\naction 0x18627A\nsave\nquit\n");
    EXPECT_NE(ReadWholeFile(file), before) << "not saved";
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("dialog: Tarvo Error"), std::string::npos) << run.out;
    // Gathers the plug-in's logs into one text, so the check does not depend on which file took
    // the message. The service's error must appear there with the key masked.
    std::string logs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_ / "tarvologs"))
        logs += ReadWholeFile(entry.path());
    EXPECT_NE(logs.find("Rate limit reached for key ***"), std::string::npos) << logs;
    EXPECT_EQ(run.out.find(kKey), std::string::npos) << run.out;
    // Both requests carried the right key; the second was refused by the service after it had been
    // accepted as genuine.
    EXPECT_EQ(Count(chat_->Log(), "bearer=accepted"), 2u) << chat_->Log();
    // The first image in the document's order keeps its description; the second failed.
    const std::wstring answer = juce::String(kAnswer).toWideCharPointer();
    const std::wstring first = AltText(file, boxes.described), second = AltText(file, boxes.twoAlts);
    // Accepts either image as the one described, but exactly one: the other must have stayed
    // empty.
    EXPECT_TRUE((first == answer && second.empty()) || (second == answer && first.empty()))
        << juce::String(first.c_str()) << " / " << juce::String(second.c_str()) << run.out << run.err;

    // No log of the plug-in holds the key.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.Path()))
        if (entry.is_regular_file() && entry.path().extension() == ".log")
            EXPECT_EQ(ReadWholeFile(entry.path()).find(kKey), std::string::npos) << entry.path();
}
} // namespace
