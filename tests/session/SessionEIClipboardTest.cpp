// The session's "Copy EI" and "Paste EI": the boxes of the copied EI placed into the front
// document as one undoable step, retagged (boxes and text) as a new EI whose content is a copy
// of the copied EI's; what cannot be copied or pasted reports false and changes nothing.
#include "session/SessionSelectionItemsSuite.h"
#include "session/TarvoSession.h"
#include "session/api/SessionInterfaceIDs.h"

#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"

#include "common/NorlaXMLChConv.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvo::session;

namespace
{
// The nodes the tests tag are 2, which holds the text, and 3, which is empty. The lastid of 3 is
// what the pasted copy must report as its last node id.
constexpr const char* kContent =
    R"(<CONTENT nodeid="1" lastid="3"><P nodeid="2">Hola</P><P nodeid="3"/></CONTENT>)";

// Xerces has to be initialized before its first use and terminated only after its objects are
// gone, so an instance must outlive whatever holds a DOM document.
class XercesScope
{
public:
    XercesScope() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesScope() { xercesc::XMLPlatformUtils::Terminate(); }
};

// Counts the notices of a changed content list. The count starts at 0 and is never reset, so a
// test reads the total since the fixture was built.
class ListsHeard : public ITarvoContentManager::Listener
{
public:
    void ContentListChanged() override { ++changes; }
    int changes = 0;
};

class SessionEIClipboardTest : public testing::Test
{
protected:
    // The listener is in place before content is put for EI 40, yet the tests expect a count of 0
    // without a paste and 1 after the first: putting an entity this way is not announced.
    SessionEIClipboardTest()
    {
        tarvo_.Register(session_);
        tarvo_.ContentManager().AddListener(&heard_);
        EXPECT_TRUE(tarvo_.ContentManager().PutContentEntity(6, 40, kContent, "<schema/>", L"Story.xsd"));
        source_ = &App().NewDocument(L"source", 1);
    }
    // The listener is declared after the Tarvo session and so destroyed before it; without this
    // call the content manager would be left with a pointer to a dead object.
    ~SessionEIClipboardTest() override { tarvo_.ContentManager().RemoveListener(&heard_); }

    host::Application& App() { return session_.GetApplication(); }
    // A box of the EI, tagged with the node when one is given.
    host::UID Box(host::Document& doc, int32_t ei, int32_t node, double y)
    {
        const host::UID frame = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(),
                                                {20, y, 80, 40}, host::FrameContent::Graphic);
        NorlaPageItemRecord record;
        record.eiId = ei;
        // With node 0 the tag fields keep their defaults: the box belongs to the EI but carries no
        // tag.
        if (node != 0)
        {
            record.tagObjectType = 6;
            record.tagObjectId = ei;
            record.tagIndex = node;
            record.tagName = L"P";
        }
        SessionSelectionItemsSuite::StoreBoxRecord(doc, frame, record);
        return frame;
    }
    // A text frame of the EI whose first word is tagged with the node.
    host::UID TaggedText(host::Document& doc, int32_t ei, int32_t node)
    {
        const host::UID frame = host::TextStories::CreateTextFrame(
            doc, doc.GetSpreads().front(), doc.GetLayers().front(), {20, 300, 100, 40}, u"Hola mundo");
        NorlaPageItemRecord record;
        record.eiId = ei;
        SessionSelectionItemsSuite::StoreBoxRecord(doc, frame, record);
        // The tag covers characters 0 to 4, "Hola", and is kept in the story. The box record of
        // this frame names the EI alone, which is why its tag object id is still 0 after a paste.
        EXPECT_TRUE(tarvo_.TagUtils().ApplyTag({&doc, host::TextStories::GetStory(doc, frame)}, 0, 4,
                                               TarvoTextTag{6, ei, node}, L"P"));
        return frame;
    }
    // Lists the frames lying directly on the first spread and skips children of other types, so
    // the counts in the tests are counts of boxes.
    static std::vector<host::UID> PageItems(const host::Document& doc)
    {
        std::vector<host::UID> items;
        for (host::UID item : doc.GetChildren(doc.GetSpreads().front()))
            if (doc.GetType(item) == host::ObjectType::Frame)
                items.push_back(item);
        return items;
    }
    // What gets copied is decided by the EI id set in the session data; nothing has to be selected
    // in the document.
    bool Copy(int32_t selectionEI)
    {
        tarvo_.Data().SetSelectionEI(selectionEI);
        return tarvo_.Data().CopyEI();
    }

    // Declared first: the content entities hold XML documents until the session goes.
    XercesScope xerces_;
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    TarvoSession tarvo_{SessionSettings::Default()};
    ListsHeard heard_;
    host::Document* source_ = nullptr;
};
} // namespace

TEST_F(SessionEIClipboardTest, APastedEIIsANewEIWithTheCopiedBoxesTagsAndContent)
{
    Box(*source_, 40, 2, 20);
    TaggedText(*source_, 40, 3);
    // This box is not copied, but it makes 41 the highest EI in use. The paste must therefore skip
    // it and take 42 rather than 41.
    Box(*source_, 41, 0, 80);
    ASSERT_TRUE(Copy(40));
    EXPECT_EQ(tarvo_.EIClipboard().CountCopiedBoxes(), 2);

    // Creating the target brings it to the front, and the front document is where PasteEI puts the
    // boxes.
    host::Document& target = App().NewDocument(L"target", 1);
    const int levels = target.CountUndoLevels();
    ASSERT_TRUE(tarvo_.Data().PasteEI());
    ASSERT_EQ(tarvo_.Data().GetPastedEIs(), std::vector<int32_t>{42})
        << "one above the EIs the session knows";
    EXPECT_EQ(target.CountUndoLevels(), levels + 1) << "one step";
    const std::vector<host::UID> pasted = PageItems(target);
    ASSERT_EQ(pasted.size(), 2u);
    std::vector<std::pair<int32_t, int32_t>> boxes;
    host::UID text = host::kInvalidUID;
    for (host::UID item : pasted)
    {
        const NorlaPageItemRecord record = SessionSelectionItemsSuite::LoadBoxRecord(target, item);
        boxes.emplace_back(record.eiId, record.tagObjectId);
        if (host::TextStories::GetStory(target, item) != host::kInvalidUID)
            text = item;
    }
    // Sorted so that the check does not hang on the order of the spread's children. The pair 42, 0
    // is the text frame, whose tag lives in its story; 42, 42 is the graphic box, whose tag was
    // moved from EI 40 to the new one.
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(boxes, (std::vector<std::pair<int32_t, int32_t>>{{42, 0}, {42, 42}}));
    ASSERT_NE(text, host::kInvalidUID);
    const host::UIDRef story{&target, host::TextStories::GetStory(target, text)};
    EXPECT_EQ(tarvo_.TagUtils().QueryTag(story, 0), (TarvoTextTag{6, 42, 3}));
    EXPECT_EQ(tarvo_.TagUtils().QueryTagName(story, 0), L"P");

    ContentRecord* copy = tarvo_.ContentManager().GetContentRecord(6, 42, 1, 0);
    ContentRecord* original = tarvo_.ContentManager().GetContentRecord(6, 40, 1, 0);
    ASSERT_NE(copy, nullptr);
    // The copy has a DOM document of its own, so editing the pasted EI leaves the content of EI 40
    // alone.
    EXPECT_NE(copy->GetDocument(), original->GetDocument());
    EXPECT_EQ(
        std::wstring(NorlaXMLChConv(copy->GetDocument()->getDocumentElement()->getTextContent()).GetWide()),
        L"Hola");
    EXPECT_EQ(copy->GetLastNodeId(), 3);
    EXPECT_EQ(copy->GetSchemaName(), L"Story.xsd");
    EXPECT_EQ(copy->GetSchemaBytes(), "<schema/>");
    EXPECT_TRUE(copy->IsModified()) << "the check-in sends it";
    // Both records were obtained from the content manager and are given back once the checks are
    // done; they must not be used after this.
    ReleaseContentRecord(copy);
    ReleaseContentRecord(original);
    EXPECT_EQ(heard_.changes, 1);

    // The source keeps its EI; a second paste makes yet another EI.
    EXPECT_EQ(SessionSelectionItemsSuite::LoadBoxRecord(*source_, PageItems(*source_).front()).eiId, 40);
    // Pasting does not use up the clipboard. The same two boxes come in again under the next free
    // id, 43, and the list of pasted EIs grows instead of being replaced.
    ASSERT_TRUE(tarvo_.Data().PasteEI());
    EXPECT_EQ(tarvo_.Data().GetPastedEIs(), (std::vector<int32_t>{42, 43}));
    EXPECT_EQ(PageItems(target).size(), 4u);
    // The target holds 2 + 2 boxes here; undoing one level takes away the second pair together and
    // leaves the first.
    ASSERT_TRUE(target.Undo(1));
    EXPECT_EQ(PageItems(target).size(), 2u) << "the second paste goes back in one step";
}

TEST_F(SessionEIClipboardTest, NothingToCopyOrPasteReportsFalseAndChangesNothing)
{
    EXPECT_FALSE(tarvo_.Data().PasteEI()) << "nothing copied";
    Box(*source_, 40, 2, 20);
    // No box belongs to EI 77, and 0 and -1 name no EI. A failed copy leaves the clipboard empty,
    // so the paste after the loop fails too.
    for (int32_t selection : {0, -1, 77})
        EXPECT_FALSE(Copy(selection)) << selection;
    EXPECT_FALSE(tarvo_.Data().PasteEI());
    ASSERT_TRUE(Copy(40));
    // The copy succeeded this time, so the missing target is the one reason left for the paste to
    // fail. No EI id is recorded and no listener is called.
    App().CloseAll();
    EXPECT_FALSE(tarvo_.Data().PasteEI()) << "no front document";
    EXPECT_TRUE(tarvo_.Data().GetPastedEIs().empty());
    EXPECT_EQ(heard_.changes, 0);
}
