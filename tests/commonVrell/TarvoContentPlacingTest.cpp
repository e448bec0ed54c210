// Placing node content into the layout (text runs with their special characters, previews from
// the server, one EI into another) and tagging the selection with a node under the rules that
// decide which node types and which boxes fit.

#include "tests/commonVrell/OrderServerFixture.h"
#include "tests/support/AlertPictures.h"

#include "commonVrell/ContentManager/ContentTextState.h"
#include "commonVrell/ContentManager/KivraContentUpdater.h"
#include "commonVrell/ContentManager/TarvoContentLayout.h"
#include "commonVrell/document/NorlaVrellItemData.h"

#include "host/model/Links.h"
#include "host/text/Tables.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/UserInterface.h"
#include "session/api/KivraTagRecords.h"
#include "soap/Commands/SCGetObjectPreview.h"

#include <xercesc/dom/DOM.hpp>

#include <tuple>

namespace
{
// EI 40's content: text nodes with and without instructions, an image with a preview, math.
constexpr const char* kContent =
    R"(<Doc nodeid="1" lastid="10" nodeType="structure">)"
    R"(<P nodeid="2" nodeType="text">Hello<?EMSPACE?>World</P>)"
    R"(<B nodeid="3" nodeType="text">Bad<?TEXTINBOX x?>Box</B>)"
    R"(<IMG nodeid="4" nodeType="image"><GRAPHIC preview="prev_40_4.png"/></IMG>)"
    R"(<M nodeid="5" nodeType="math"/><G nodeid="6" nodeType="geometry"/>)"
    R"(<U nodeid="7" nodeType="image"><GRAPHIC preview="../x.png"/></U>)"
    R"(<S nodeid="8" nodeType="text">a<?UNKNOWNCHAR?>b<?TEXTCHARNULL?>c<?emspace?>d<?EMSPACE?></S>)"
    R"(<X nodeid="9"/>)"
    R"(<Q nodeid="10" nodeType="text">One<?BREAKCOLUMN?>Two<?BREAKFRAME?>Three<?BREAKPAGE?>)"
    R"(<?BREAKEVENPAGE?>Four</Q></Doc>)";

// Each test starts with document 70, the content of EI 40, one text frame and two boxes without
// content. The tests work on the layout through the palette or the updater and read the outcome
// from the document, the tags and the recorded alerts.
class content_placing : public OrderServerFixture
{
protected:
    content_placing() : doc_(NewServerDocument(L"placing", 1, 70))
    {
        doc_.SetEIInfo(40, 40, 1001, true, true);
        // EXPECT and not ASSERT, because the return inside a gtest ASSERT does not fit a
        // constructor. The content has to be stored before the next line can fetch its record.
        EXPECT_TRUE(tarvo_.ContentManager().PutContentEntity(6, 40, kContent));
        record_ = tarvo_.ContentManager().GetContentRecord(6, 40, 1, 0);
        host::Document& d = D();
        // Each digit stands at its own index, so an expected text shows directly where something
        // was inserted or removed.
        text_ = host::TextStories::CreateTextFrame(d, d.GetSpreads().front(), d.GetLayers().front(),
                                                   {0, 0, 300, 100}, u"0123456789 end");
        // The story and its frame are separate objects: text calls and tags take story_, while
        // selections and page-item data take text_.
        story_ = {&d, host::TextStories::GetStory(d, text_)};
        box_ = NewBox(200);
        other_ = NewBox(400);
    }
    // Gives back the record fetched in the constructor; tests use record_ but must not release it
    // themselves.
    ~content_placing() override { ReleaseContentRecord(record_); }

    host::Document& D() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }
    // Boxes are 100 high and start at 200 and 400, so they overlap neither each other nor the text
    // frame, which ends at 100.
    host::UID NewBox(double top)
    {
        return D().CreateFrame(D().GetSpreads().front(), D().GetLayers().front(), {0, top, 100, top + 100},
                               host::FrameContent::Unassigned);
    }
    // Looks through all elements for the attribute because nodeid is a plain attribute here, not
    // one declared as an XML id. Returns null when no element carries the number.
    xercesc::DOMElement* Node(const char16_t* nodeId)
    {
        xercesc::DOMNodeList* all = record_->GetDocument()->getElementsByTagName(u"*");
        for (XMLSize_t i = 0; i < all->getLength(); ++i)
        {
            auto* element = static_cast<xercesc::DOMElement*>(all->item(i));
            if (std::u16string_view(element->getAttribute(u"nodeid")) == nodeId)
                return element;
        }
        return nullptr;
    }
    static std::wstring Name(xercesc::DOMElement* node)
    {
        const std::u16string_view name = node->getNodeName();
        return std::wstring(name.begin(), name.end());
    }
    std::u16string Text() { return host::TextStories::GetText(D(), story_.uid); }
    int UndoLevels() { return D().CountUndoLevels(); }
    // The cast to a reference throws if the session has some other front end, so a wrong setup
    // ends the test at once.
    host::ScriptedFrontEnd& UI()
    {
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    // Alerts collect over the whole test in the order they were raised, unless ClearRecorded is
    // called. That is why some tests compare the full list and others only its last entry.
    std::vector<std::wstring> Alerts()
    {
        std::vector<std::wstring> texts;
        for (const host::RecordedUI& alert : UI().GetRecorded("alert"))
            texts.push_back(alert.text);
        return texts;
    }
    // Selects from start up to but not including end; equal values put a caret there.
    void SelectText(int start, int end) { App().SetTextSelection(text_, start, end); }
    // The stand-in server holds the preview of EI 40's image node.
    void ServePreview()
    {
        // The file's name must match the preview attribute of node 4, because that is the name the
        // request will ask for.
        std::filesystem::create_directories(previews_ / "files");
        WritePng("prev_40_4.png", 40, 30, juce::Colours::green)
            .copyFileTo(juce::File((previews_ / "files/prev_40_4.png").string()));
        StandInServer().Store().Add(previews_.Path());
    }

    KivraDocument doc_;
    // Valid from the constructor to the destructor, which releases it.
    ContentRecord* record_ = nullptr;
    host::UID text_ = host::kInvalidUID;
    host::UID box_ = host::kInvalidUID;
    host::UID other_ = host::kInvalidUID;
    host::UIDRef story_;
    TarvoContentLayout palette_;
    TempFolder previews_{"previews"};
};
} // namespace

// A special character waits in the state until the next run of text and goes in ahead of it, so
// one with no text after it is never placed.
TEST_F(content_placing, SpecialCharactersGoInFrontOfTheNextRunAndTheCountIncludesThem)
{
    int inserted = -1;
    ASSERT_EQ(KivraContentUpdater(&D()).InsertNodeText(*Node(u"2"), story_, 10, &inserted), 0);
    // Five letters, the em space and five letters make 11. The returned count has to cover the
    // special characters, or a caller would misjudge where the inserted text ends.
    EXPECT_EQ(inserted, 11);
    EXPECT_EQ(Text().substr(10, 12), u"Hello\u2003World ");

    // Null characters for both spellings, a lower-case name ignored, a trailing one dropped.
    ASSERT_EQ(KivraContentUpdater(&D()).InsertNodeText(*Node(u"8"), story_, 0, &inserted), 0);
    // Placed are a, null, b, null, c and d, which makes six. The lower-case instruction adds
    // nothing, and the last em space has no run to go in front of.
    EXPECT_EQ(inserted, 6);
    // The explicit length is needed because the literal holds null characters, which would
    // otherwise end it after the a. The seventh character is the story's own 0.
    EXPECT_EQ(Text().substr(0, 7), std::u16string(u"a\0b\0cd0", 7));
}

TEST_F(content_placing, AForcedBreakPlacesTheParagraphEndItStandsFor)
{
    int inserted = -1;
    ASSERT_EQ(KivraContentUpdater(&D()).InsertNodeText(*Node(u"10"), story_, 0, &inserted), 0);
    // 3 + 1 + 3 + 1 + 5 + 2 + 4 = 19: each break adds one paragraph end, and the two in a row
    // before Four add two.
    EXPECT_EQ(inserted, 19);
    EXPECT_EQ(Text().substr(0, 20), u"One\rTwo\rThree\r\rFour0");
}

TEST_F(content_placing, TextReplacesTheSelectionAsOneUndoStep)
{
    SelectText(2, 8);
    const int levels = UndoLevels();
    palette_.PlaceContent(Node(u"2"), record_);
    EXPECT_EQ(Text(), u"01Hello\u2003World89 end");
    // Deleting the selection and inserting the text count as one step, so the single Undo below
    // brings back the whole original text.
    EXPECT_EQ(UndoLevels(), levels + 1);
    EXPECT_TRUE(record_->IsModified());
    EXPECT_TRUE(Alerts().empty());
    ASSERT_TRUE(D().Undo());
    EXPECT_EQ(Text(), u"0123456789 end");

    // A caret deletes nothing and inserts at the caret.
    SelectText(4, 4);
    palette_.PlaceContent(Node(u"2"), record_);
    EXPECT_EQ(Text(), u"0123Hello\u2003World456789 end");
}

// The instruction's data x is not a number. The run Bad stands in front of it, so the test makes
// sure that neither this run nor the deletion of the selection is left behind.
TEST_F(content_placing, ABadInstructionLeavesTheStoryAndTheUndoListAsTheyWere)
{
    SelectText(2, 8);
    const int levels = UndoLevels();
    palette_.PlaceContent(Node(u"3"), record_);
    EXPECT_EQ(Text(), u"0123456789 end");
    EXPECT_EQ(UndoLevels(), levels);
    EXPECT_FALSE(record_->IsModified());
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"Content can not be placed."});
}

// A text selection takes only text nodes, and a box takes the other kinds but not text. Each
// refusal has its own message, and a node without a type is refused before any of this matters.
TEST_F(content_placing, NodeTypesMustFitTheSelection)
{
    struct Case
    {
        const char* name;
        bool text;
        const char16_t* node;
        bool result;
        const wchar_t* alert;
    };
    const Case cases[] = {
        {"text on text", true, u"2", true, nullptr},
        {"math on text", true, u"5", false, L"This node is not of type text"},
        {"math on a box", false, u"5", true, nullptr},
        {"geometry on a box", false, u"6", true, nullptr},
        {"text on a box", false, u"2", false, L"This node is not of type image or geometry"},
        {"no type", false, u"9", false, L"Unable to determine nodeType. Check the schema definition."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Alerts are not cleared between the cases, so a case without an alert is recognised by an
        // unchanged count.
        const size_t alerts = Alerts().size();
        if (c.text)
            SelectText(0, 5);
        else
            App().SetSelection({box_});
        EXPECT_EQ(palette_.CheckNodeType(Node(c.node), Name(Node(c.node)), record_), c.result);
        const auto now = Alerts();
        if (c.alert == nullptr)
            EXPECT_EQ(now.size(), alerts);
        else
            EXPECT_EQ(now.back(), c.alert);
    }
    // Still the tag from the first case: the math node refused on the same text did not replace
    // it.
    EXPECT_EQ(tarvo_.TagUtils().QueryTag(story_, 2), (TarvoTextTag{6, 40, 2}));
    EXPECT_EQ(tarvo_.TagUtils().QueryTagName(story_, 2), L"P");
    // Geometry is tagged without asking the session about the node.
    EXPECT_EQ(tarvo_.SelectionItemsSuite()->GetCheckedDocIds(), std::vector<int32_t>{70});
    // The box's tag is kept in its page-item record, beside the EI the tagging gave it, and the
    // session reads it back from there.
    const KivraPageItem tagged(&D(), box_);
    // The geometry node 6 came after the math node 5 on the same box and took its place. The two
    // refused cases after it left the tag alone.
    EXPECT_EQ(tagged.GetTagObjectType(), 6u);
    EXPECT_EQ(tagged.GetTagObjectId(), 40);
    EXPECT_EQ(tagged.GetTagIndex(), 6);
    EXPECT_EQ(NorlaVrellItemData(VrellPageItem(&D(), box_)).GetStored().tagName, L"G");
    EXPECT_EQ(tagged.GetStoredEIId(), 40);
    // Reads through the session instead of the page item, to show that both ways lead to the same
    // stored record.
    KivraTagCajaInfo read;
    tarvo_.SelectionItemsSuite()->GetBoxTagInfo(read);
    EXPECT_EQ(
        std::make_tuple(read.GetObjectType(), read.GetObjectId(), read.GetTagIndex(), read.GetTagName()),
        std::make_tuple(6, 40, 6, std::wstring(L"G")));
    // Saved and opened again, the document still carries it.
    const juce::File saved = juce::File::createTempFile(".tdoc");
    // Saves a copy, so the open document keeps its own file and state while the copy is opened
    // beside it.
    App().SaveACopy(D(), saved);
    host::Document& reopened = App().OpenDocument(saved, false);
    // The box is looked up by the same UID in the reopened document, so this relies on UIDs
    // surviving a save.
    EXPECT_EQ(KivraPageItem(&reopened, box_).GetTagIndex(), 6);
    App().CloseDocument(reopened);
    saved.deleteFile();

    // The last cases of the table left box_ selected, and this call works on that selection.
    tarvo_.SelectionItemsSuite()->UntagSelection();
    EXPECT_EQ(KivraPageItem(&D(), box_).GetTagIndex(), 0);
    EXPECT_EQ(KivraPageItem(&D(), box_).GetStoredEIId(), 40) << "untagging keeps the box's EI";
}

TEST_F(content_placing, ABoxOfAnotherEIIsRefusedAndTwoBoxesAreAFailure)
{
    KivraPageItem(&D(), other_).SetEIId(77);
    App().SetSelection({other_});
    // The box already belongs to EI 77, so it is refused with an alert. The checks below make sure
    // that neither its EI nor its type was touched on the way.
    EXPECT_FALSE(TarvoContentLayout::AssignBoxesToEI({&D(), other_}, record_, false));
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"The box belongs to another information entity."});
    EXPECT_EQ(KivraPageItem(&D(), other_).GetStoredEIId(), 77);
    EXPECT_EQ(KivraPageItem(&D(), other_).GetEIType(), 0);

    // The box's own EI passes and is not stamped again.
    KivraPageItem(&D(), box_).SetEIId(40);
    EXPECT_TRUE(TarvoContentLayout::AssignBoxesToEI({&D(), box_}, record_, false));

    App().SetSelection({box_, other_});
    // Node 4 is an image and would fit either box alone, so the refusal comes from there being
    // two. Neither box may end up with the tag.
    EXPECT_FALSE(palette_.CheckNodeType(Node(u"4"), L"IMG", record_));
    EXPECT_EQ(KivraPageItem(&D(), box_).GetTagIndex(), 0);
    EXPECT_EQ(KivraPageItem(&D(), other_).GetTagIndex(), 0);
}

TEST_F(content_placing, APreviewIsPlacedFromTheServerIntoTheSelectedBox)
{
    // The picture has to be in the server's store before the palette asks for it.
    ServePreview();

    App().SetSelection({box_});
    palette_.PlaceContent(Node(u"4"), record_);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_NE(host::Links::GetGraphic(D(), box_), host::kInvalidUID);
    const auto requests = RequestsOf(SCGetObjectPreview::kCode);
    // Exactly one request; the count is compared again after the second node to show that it sent
    // none.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(record_->IsModified()) << "a preview does not change the record";

    // A name that leaves the folder asks nothing and places nothing.
    App().SetSelection({other_});
    // Node 7 names ../x.png. The name is rejected before any request is made, so the count stays
    // at one and the box stays empty.
    palette_.PlaceContent(Node(u"7"), record_);
    EXPECT_EQ(RequestsOf(SCGetObjectPreview::kCode).size(), 1u);
    EXPECT_EQ(host::Links::GetGraphic(D(), other_), host::kInvalidUID);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"Content can not be placed."});
}

TEST_F(content_placing, OneEIIsPlacedIntoTheBoxesOfAnother)
{
    KivraPageItem(&D(), box_).SetEIId(41);
    App().SetSelection({box_});
    // EI 40 supplies the content, and the selected box says where it goes, since it belongs to EI
    // 41. The placing recorded below joins document 70, the source 40, the value 10 and the target
    // 41.
    palette_.PlaceNodeContent(40, 10);
    using Placing = tarvo::session::SessionMergePlacer::Placing;
    EXPECT_EQ(tarvo_.MergePlacer().GetPlacings(), (std::vector<Placing>{{70, 40, 10, 41}}));
    EXPECT_TRUE(Alerts().empty());

    // Now the source is the EI that the selected box itself belongs to. The user gets an alert and
    // no second placing is recorded.
    palette_.PlaceNodeContent(41, 0);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"Content can not be placed."});
    EXPECT_EQ(tarvo_.MergePlacer().GetPlacings().size(), 1u);
}

TEST_F(content_placing, TheTextTagRecordDumpsFiveLines)
{
    // The flag for several tags is not set here and prints as its default 0. Flags come out as
    // numbers, and the dump closes with an empty line.
    KivraTagInfo info;
    info.name = L"Headline";
    info.hasTag = true;
    info.index = 3;
    info.objectType = 6;
    info.objectId = 120;
    EXPECT_EQ(info.Dump(), L"TagInfo\nName: Headline\nHas Tag: 1\nHas Multipe Tag: 0\nIndex: 3\n"
                           L"Object Type: 6\nObject ID: 120\n\n");
}

TEST_F(content_placing, InstructionsWhoseNumbersDoNotParseThrowAndOthersAreConsumed)
{
    // pending holds the characters the instruction leaves waiting for the next run of text.
    struct Case
    {
        const char16_t* target;
        const char16_t* data;
        bool throws;
        std::u16string pending;
    };
    // Numbers are parsed only where the instruction uses them: TARVOINSPOINT fails on 1:b but
    // accepts 2:b, so its second part matters only after a 1. An unknown name such as the
    // lower-case emspace passes without effect.
    const Case cases[] = {
        {u"TEXTINBOX", u"12", false, u""},
        {u"TEXTINBOX", u"1x", true, u""},
        {u"LABELSTART", u"1:2:3:4:texto", false, u""},
        {u"LABELFINISH", u"1::x:4", true, u""},
        {u"TARVOINSPOINT", u"1:20", false, u""},
        {u"TARVOINSPOINT", u"1:b", true, u""},
        {u"TARVOINSPOINT", u"2:b", false, u""},
        {u"BREAKPAGE", u"", false, u"\r"},
        {u"PAGENUMBER", u"", false, u"\u0018"},
        {u"emspace", u"", false, u""},
        {u"HYPERLINK", u"off:1_2", false, u""},
    };
    xercesc::DOMDocument* dom = record_->GetDocument();
    for (const Case& c : cases)
    {
        // Narrows the name character by character, which works because the targets in the table
        // are plain ASCII.
        SCOPED_TRACE(std::string(c.target, c.target + std::char_traits<char16_t>::length(c.target)));
        // A new state for each case, so characters left pending by one instruction cannot appear
        // in the next.
        ContentTextState state(D());
        xercesc::DOMProcessingInstruction* instruction = dom->createProcessingInstruction(c.target, c.data);
        // EXPECT_THROW catches by reference to the named type, so exceptions derived from
        // std::bad_cast are accepted too.
        if (c.throws)
            EXPECT_THROW(ContentTextApplyInstruction(state, *instruction), std::bad_cast);
        else
            EXPECT_NO_THROW(ContentTextApplyInstruction(state, *instruction));
        EXPECT_EQ(state.pendingCharacters, c.pending);
        // The instruction was never put into the tree. Without this it would stay in memory until
        // the document itself is released.
        instruction->release();
    }
}

TEST_F(content_placing, BoxesGoIntoAndOutOfTheCurrentEIAndTheSelectionLosesItsTags)
{
    App().SetSelection({box_});
    // No current EI has been chosen yet, so the boxes have nowhere to go and the user is told to
    // select one.
    palette_.InsertSelectedBoxes();
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"Please, select an information entity first."});
    palette_.SetCurrentEI({6, 40, 0});
    palette_.InsertSelectedBoxes();
    EXPECT_EQ(Alerts().back(), L"The selected boxs have been correctly inserted in the information entity.");
    EXPECT_EQ(KivraPageItem(&D(), box_).GetStoredEIId(), 40);
    palette_.RemoveSelectedBoxes();
    EXPECT_EQ(Alerts().back(),
              L"The selected boxes have been correctly removed from the information entity.");
    EXPECT_EQ(KivraPageItem(&D(), box_).GetStoredEIId(), 0);

    // Clears the flag that the box changes above may have set, so the check below sees only what
    // FillDocumentId does.
    D().SetModified(false);
    palette_.FillDocumentId(record_);
    EXPECT_EQ(record_->ChangedDocuments(), std::set<int32_t>{70});
    EXPECT_TRUE(record_->IsModified());
    EXPECT_TRUE(D().IsModified()) << "the content edit is the front document's unsaved work";

    // The tag covers positions 0 to 10 and the selection only 0 to 4. Unmarking must cut the tag
    // there: position 2 loses it and position 6 keeps it.
    Tag(story_, 0, 10, {6, 40, 2});
    SelectText(0, 4);
    palette_.UnmarkSelection();
    EXPECT_EQ(tarvo_.TagUtils().QueryTag(story_, 2), std::nullopt);
    EXPECT_EQ(tarvo_.TagUtils().QueryTag(story_, 6), (TarvoTextTag{6, 40, 2}));
}

// "Add boxes" takes the selected boxes through the same filter as a new EI from the selection:
// the user is told when nothing is selected or nothing may join, and asked before boxes of
// another EI are left out. The boxes go to the EI chosen when the user pressed the button, also
// when the palette's list follows the question's deselection to another EI or to none.
TEST_F(content_placing, AddingBoxesLeavesOutBoxesOfOtherEIsOnlyWhenTheUserGoesOn)
{
    constexpr const wchar_t* kQuestion =
        L"You have selected boxes that belongs to other ei.\nWe have deselected, Do you want to continue?";
    constexpr const wchar_t* kNothingLeft =
        L"You can not do this operation selected items belongs to other ei.";
    constexpr const wchar_t* kInserted =
        L"The selected boxs have been correctly inserted in the information entity.";
    struct Case
    {
        const char* name;
        bool selectBox, selectOther;
        int answer;       // 0: no question expected
        bool listFollows; // a change of the selection changes the current EI, as the palette's list does
        std::vector<std::wstring> alerts;
        int32_t boxEI, boxType;
        std::vector<host::UID> selectedAfter;
        const char* picture;
    };
    // box_ is free and other_ belongs to EI 77 in each case. The other EI's box stays selected
    // only when it is the sole one selected; there the operation stops without deselecting it.
    const Case cases[] = {
        {"nothing selected",
         false,
         false,
         0,
         false,
         {L"You must select some items."},
         0,
         0,
         {},
         "nothing-selected"},
        {"only a box of another EI", false, true, 0, false, {kNothingLeft}, 0, 0, {other_}, "nothing-left"},
        {"another EI's box too, answered No",
         true,
         true,
         2,
         false,
         {kQuestion},
         0,
         0,
         {box_},
         "other-ei-question"},
        {"another EI's box too, answered Yes",
         true,
         true,
         1,
         false,
         {kQuestion, kInserted},
         40,
         120,
         {box_},
         nullptr},
        {"answered Yes while the list follows the layout",
         true,
         true,
         1,
         true,
         {kQuestion, kInserted},
         40,
         120,
         {box_},
         nullptr},
        {"a free box", true, false, 0, false, {kInserted}, 40, 120, {box_}, "inserted"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one document, so the current EI and the data of both boxes are put back
        // first. Otherwise a box inserted by one case would already belong to EI 40 in the next.
        palette_.SetCurrentEI({6, 40, 120});
        KivraPageItem(&D(), box_).SetEIId(0);
        KivraPageItem(&D(), box_).SetEIType(0);
        KivraPageItem(&D(), other_).SetEIId(77);
        UI().ClearRecorded();
        std::vector<host::UID> selection;
        if (c.selectBox)
            selection.push_back(box_);
        if (c.selectOther)
            selection.push_back(other_);
        App().SetSelection(selection);
        // 1 answers Yes and 2 answers No. An answer is queued only when a question is expected, so
        // the check for pending answers further down also shows that the question was asked.
        if (c.answer != 0)
            UI().QueueAlertAnswer(c.answer);
        // Stands in for the palette's list. It is registered after the selection is made, so it
        // fires only when InsertSelectedBoxes changes the selection, and it switches the current
        // EI to 77 in the middle of the operation. The boxes must still go to 40.
        const int following = c.listFollows ? App().AddSelectionListener(
                                                  [this](const host::UIDList&) {
                                                      palette_.SetCurrentEI({6, 77, 5});
                                                  })
                                            : 0;
        palette_.InsertSelectedBoxes();
        // Left registered, the listener would change the current EI during the following cases and
        // call into the fixture after its end.
        if (c.listFollows)
            App().RemoveSelectionListener(following);
        EXPECT_EQ(Alerts(), c.alerts);
        for (const host::RecordedUI& alert : UI().GetRecorded("alert"))
        {
            EXPECT_EQ(alert.title, L"Tarvo");
            // Only the question has the question icon; the messages that just inform carry the
            // information icon.
            EXPECT_EQ(alert.icon,
                      alert.text == kQuestion ? host::AlertIcon::Question : host::AlertIcon::Information);
        }
        EXPECT_EQ(KivraPageItem(&D(), box_).GetStoredEIId(), c.boxEI);
        // The type 120 is the third value of the current EI set above. It is written together with
        // the EI, or not at all when the user answers No.
        EXPECT_EQ(KivraPageItem(&D(), box_).GetEIType(), c.boxType);
        // Whatever the answer, the box of the other EI keeps its owner; going on only leaves it
        // out.
        EXPECT_EQ(KivraPageItem(&D(), other_).GetStoredEIId(), 77);
        EXPECT_EQ(App().GetSelection().uids, c.selectedAfter);
        EXPECT_EQ(UI().CountPendingAnswers(), 0u);
        // Drawn as the user sees it, for a look.
        if (c.picture != nullptr)
        {
            // The first alert is the one to draw: where a question is asked, it comes before any
            // message about the result.
            const host::RecordedUI alert = UI().GetRecorded("alert").front();
            const std::vector<std::string> buttons =
                c.answer != 0 ? std::vector<std::string>{"Yes", "No"} : std::vector<std::string>{"Ok"};
            EXPECT_EQ(DrawRecordedAlert(alert, std::string("content-palette/add-boxes-") + c.picture),
                      buttons);
        }
    }
}

// Text tagged with a node gives the node's EI to the frames held in the selected text, a frame
// anchored in a cell of a table there too; frames outside the range keep none.
TEST_F(content_placing, TaggedTextGivesItsEIToFramesAnchoredInTheCellsOfItsTables)
{
    // One row with two cells, anchored at position 3 of the story. The table takes up one
    // character there, so the digits from 3 on move up by one.
    const host::UID table = host::Tables::CreateTable(D(), story_.uid, 3, 1, 2);
    const host::UID cellText = host::Tables::GetCellText(D(), host::Tables::GetCellAt(D(), table, 0, 0));
    host::TextStories::SetText(D(), cellText, u"cell");
    // This frame sits inside the cell's own text, one level below the story, so a search of the
    // story's characters alone would not find it.
    const host::UID inCell =
        host::TextStories::CreateInlineFrame(D(), cellText, 2, {0, 0, 8, 8}, host::FrameContent::Graphic);
    const host::UID graphicCell =
        host::Tables::MakeGraphicCell(D(), host::Tables::GetCellAt(D(), table, 0, 1), {0, 0, 30, 20});
    // Position 12 lies well behind the range selected below, so this frame shows that the EI does
    // not spread past the selection.
    const host::UID outside =
        host::TextStories::CreateInlineFrame(D(), story_.uid, 12, {0, 0, 8, 8}, host::FrameContent::Graphic);
    ASSERT_EQ(Text().find(host::TextStories::kTableCharacter), 3u);

    // The range from 1 to 6 includes the table's character at 3, and with it both cells.
    SelectText(1, 6);
    ASSERT_TRUE(palette_.CheckNodeType(Node(u"2"), L"P", record_)) << ::testing::PrintToString(Alerts());
    EXPECT_EQ(tarvo_.TagUtils().QueryTag(story_, 2), (TarvoTextTag{6, 40, 2}));
    EXPECT_EQ(KivraPageItem(&D(), inCell).GetStoredEIId(), 40);
    EXPECT_EQ(KivraPageItem(&D(), graphicCell).GetStoredEIId(), 40);
    EXPECT_EQ(KivraPageItem(&D(), outside).GetStoredEIId(), 0);
}

TEST_F(content_placing, GraphicsTakeTheTagAndThePreviewAndCopiesCarryTheirEI)
{
    ServePreview();

    KivraContentUpdater updater(&D());
    // Works on the given box without any selection. The last three values become the tag's index,
    // object type and object id, and the object id is also stored as the box's EI.
    updater.UpdateGraphics({&D(), box_}, *Node(u"4"), 4, 6, 40);
    const KivraPageItem box(&D(), box_);
    EXPECT_EQ(box.GetTagObjectType(), 6u);
    EXPECT_EQ(box.GetTagObjectId(), 40);
    EXPECT_EQ(box.GetTagIndex(), 4);
    EXPECT_EQ(box.GetStoredEIId(), 40);
    EXPECT_NE(host::Links::GetGraphic(D(), box_), host::kInvalidUID);

    // An empty preview name changes the record only.
    updater.UpdateGraphics({&D(), other_}, *Node(u"5"), 5, 6, 40);
    // Node 5 has no GRAPHIC element, so there is no preview to fetch; the tag is written all the
    // same.
    EXPECT_EQ(KivraPageItem(&D(), other_).GetTagIndex(), 5);
    EXPECT_EQ(host::Links::GetGraphic(D(), other_), host::kInvalidUID);

    // Gives the source a type other than the default 0, so that finding it on the copy proves it
    // was carried over.
    KivraPageItem(&D(), box_).SetEIType(1);
    const host::UIDRef copy = updater.DuplicateItem({&D(), box_});
    ASSERT_FALSE(copy.IsNull());
    EXPECT_NE(copy.uid, box_);
    // The copy is moved 20 to the right and 20 down, so it does not lie exactly on its source.
    EXPECT_EQ(D().GetBounds(copy.uid).getTopLeft(), D().GetBounds(box_).getTopLeft().translated(20.0, 20.0));
    EXPECT_EQ(KivraPageItem(copy).GetStoredEIId(), 40);
    EXPECT_EQ(KivraPageItem(copy).GetEIType(), 1);
}

// The story's last character is its end character, which its text leaves out.
TEST_F(content_placing, StoryTextGoesInFrontOfTheLastCharacter)
{
    const std::u16string before = Text();
    // The text has 14 characters and the length is 15, because the length includes the end
    // character. Text appended after that character would not belong to the story, so it goes in
    // before it.
    ASSERT_EQ(host::TextStories::GetLength(D(), story_.uid), static_cast<int>(before.size()) + 1);
    KivraContentUpdater(&D()).UpdateStoryText(*Node(u"2"), story_);
    EXPECT_EQ(Text(), before + u"Hello\u2003World");

    // Nothing happens to a story that is not there.
    KivraContentUpdater(&D()).UpdateStoryText(*Node(u"2"), {&D(), host::UID{987654}});
    EXPECT_EQ(Text(), before + u"Hello\u2003World");
}

TEST_F(content_placing, ATextChainIsCopiedEmptyWithTheEIOfItsFirstFrame)
{
    const host::UID next = host::TextStories::CreateTextFrame(
        D(), D().GetSpreads().front(), D().GetLayers().front(), {0, 600, 300, 700}, u"more");
    // After linking, both frames show one story, so the source is a real chain and not a single
    // frame.
    host::TextStories::LinkFrames(D(), text_, next);
    // Only the first frame is given the EI and its type. The loop below expects them on each frame
    // of the copy, so they must come from the first frame and not from the matching one.
    KivraPageItem(&D(), text_).SetEIType(1);
    KivraPageItem(&D(), text_).SetEIId(40);
    // Read after the linking, which may itself change the story's text.
    const std::u16string before = Text();

    const host::UIDRef copy = KivraContentUpdater(&D()).DuplicateTextChain(story_);
    ASSERT_FALSE(copy.IsNull());
    ASSERT_NE(copy.uid, story_.uid);
    EXPECT_EQ(host::TextStories::GetText(D(), copy.uid), u"");
    EXPECT_EQ(host::TextStories::GetLength(D(), copy.uid), 1) << "its end character stays";
    EXPECT_EQ(Text(), before) << "the source keeps its text";
    const std::vector<host::UID> frames = host::TextStories::GetFrames(D(), copy.uid);
    // Needed before frames.front() is used below; a copy without frames would also let the loop
    // pass without checking anything.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(D().GetBounds(frames.front()).getTopLeft(),
              D().GetBounds(text_).getTopLeft().translated(20.0, 20.0));
    for (host::UID frame : frames)
    {
        EXPECT_EQ(KivraPageItem(&D(), frame).GetStoredEIId(), 40);
        EXPECT_EQ(KivraPageItem(&D(), frame).GetEIType(), 1);
    }

    // A story that does not exist gives a null reference and no new frames to clean up.
    EXPECT_TRUE(KivraContentUpdater(&D()).DuplicateTextChain({&D(), host::UID{987654}}).IsNull());
}
