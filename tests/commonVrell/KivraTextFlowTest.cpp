// Text-flow ids of stories and table cells: handed out from the document's counter, kept on the
// story, and still there after the document is saved and opened again.

#include "tests/commonVrell/BlobBuilder.h"
#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/document/TarvoTextModel.h"

#include "host/kernel/ObjectInterfaces.h"
#include "host/text/TextStories.h"
#include "session/api/ITarvoBlobStore.h"
#include "session/api/SessionInterfaceIDs.h"

namespace
{
// Reads the stored bytes directly instead of going through TarvoTextModel, so the test fixes the
// stored format itself. The string is cut to the count that Read reports.
std::string StoryBlob(const host::UIDRef& story)
{
    auto store = host::QueryObjectInterface<ITarvoBlobStore>(story, tarvo::session::kTextFlowDataIID);
    std::string bytes(store->GetSize(), '\0');
    bytes.resize(store->Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

// Returns the story rather than its frame, because the ids are kept on the story.
host::UIDRef NewStory(KivraDocument& doc, const std::u16string& text)
{
    auto& d = *dynamic_cast<host::Document*>(doc.GetDatabase());
    const host::UID frame = host::TextStories::CreateTextFrame(d, d.GetSpreads().front(),
                                                               d.GetLayers().front(), {0, 0, 100, 100}, text);
    return {&d, host::TextStories::GetStory(d, frame)};
}
} // namespace

TEST_F(KivraFixture, TextFlowIdsComeInOrderAcrossStoriesAndCells)
{
    KivraDocument doc = NewServerDocument(L"flows", 1, 4);
    const host::UIDRef first = NewStory(doc, u"Primera");
    const host::UIDRef second = NewStory(doc, u"Segunda");

    // Handing out id 1 leaves the counter at 2: it holds the next id to give, not the last one
    // given. Asking again for a story or cell that has an id returns that id and leaves the
    // counter alone.
    EXPECT_EQ(TarvoTextModel(first).GetStoryTextFlowId(), 1);
    EXPECT_EQ(doc.GetLastTextFlowId(), 2);
    EXPECT_EQ(TarvoTextModel(first).GetCellTextFlowId(0, 0, 0), 2);
    EXPECT_EQ(doc.GetLastTextFlowId(), 3);
    EXPECT_EQ(TarvoTextModel(first).GetStoryTextFlowId(), 1);
    EXPECT_EQ(doc.GetLastTextFlowId(), 3);
    EXPECT_EQ(TarvoTextModel(first).GetCellTextFlowId(0, 0, 1), 3);
    EXPECT_EQ(TarvoTextModel(second).GetCellTextFlowId(0xFFFFFFFF, 0, 0), 4);
    EXPECT_EQ(TarvoTextModel(second).GetCellTextFlowId(1, 2, 3), 5);
    EXPECT_EQ(TarvoTextModel(second).GetStoryTextFlowId(), 6);
    // An id passed in comes back unchanged and doesn't move the counter: the next one handed out,
    // after reopening, is 7 and not 41.
    EXPECT_EQ(TarvoTextModel(first).NewTextFlowId(40), 40);

    // After the leading number come the story's id, the count of cells, and for each cell its
    // three key numbers and its id. Here that is story 1 and two cells, (0,0,0) with 2 and (0,0,1)
    // with 3. The second story's cells are sorted by key, not by id, so (1,2,3) with 5 stands
    // before 0xFFFFFFFF with 4. Compared as signed, that key would be -1 and come first.
    EXPECT_EQ(
        StoryBlob(first),
        BlobBuilder().I32(1).I32(1).I32(2).I32(0).I32(0).I32(0).I32(2).I32(0).I32(0).I32(1).I32(3).Frame());
    // Keys compare as unsigned numbers.
    EXPECT_EQ(StoryBlob(second), BlobBuilder()
                                     .I32(1)
                                     .I32(6)
                                     .I32(2)
                                     .I32(1)
                                     .I32(2)
                                     .I32(3)
                                     .I32(5)
                                     .U32(0xFFFFFFFF)
                                     .I32(0)
                                     .I32(0)
                                     .I32(4)
                                     .Frame());

    // The record is saved ahead of the file, so the file is written with the record up to date.
    doc.SaveRecord();
    ASSERT_TRUE(doc.SaveAs(Path("flows.tdoc"), false));
    doc.Close();
    KivraDocument again;
    ASSERT_TRUE(again.Open(Path("flows.tdoc"), true));
    // A story's UID survives saving and opening, but the database is a new one, so the reference
    // is put together again from both.
    EXPECT_EQ(TarvoTextModel({again.GetDatabase(), first.uid}).GetCellTextFlowId(0, 0, 1), 3);
    EXPECT_EQ(TarvoTextModel({again.GetDatabase(), second.uid}).GetStoryTextFlowId(), 6);
    EXPECT_EQ(TarvoTextModel(NewStory(again, u"Nueva")).GetStoryTextFlowId(), 7);
}

TEST_F(KivraFixture, StoredTextFlowIdsAreReadBackAndAGoneStoryStoresNothing)
{
    KivraDocument doc = NewServerDocument(L"stored", 1, 4);
    const host::UIDRef story = NewStory(doc, u"Texto");
    // Writes the bytes past the model, to give it data that its own code would not produce.
    auto store = host::QueryObjectInterface<ITarvoBlobStore>(story, tarvo::session::kTextFlowDataIID);
    // A duplicate key: the later value wins. A short entry ends the reading there.
    const std::string blob = BlobBuilder()
                                 .I32(3)
                                 .I32(12)
                                 .I32(3)
                                 .I32(0)
                                 .I32(0)
                                 .I32(0)
                                 .I32(20)
                                 .I32(0)
                                 .I32(0)
                                 .I32(0)
                                 .I32(21)
                                 .I32(0)
                                 .Frame();
    store->Write(blob.data(), static_cast<uint32_t>(blob.size()));
    {
        // The blob announces three cells. The first two share the key (0,0,0), so 21 replaces 20,
        // and the third has a single number and is dropped. What was read before it is kept.
        const TarvoTextModel::TextModelData data(story);
        EXPECT_EQ(data.storyTextFlowId, 12);
        ASSERT_EQ(data.cells.size(), 1u);
        EXPECT_EQ(data.cells.begin()->second, 21);
    }
    // An id that was read back is used as it is, without drawing on the document's counter, which
    // still stands at 0.
    EXPECT_EQ(TarvoTextModel(story).GetStoryTextFlowId(), 12);
    EXPECT_EQ(doc.GetLastTextFlowId(), 0);

    auto& d = *dynamic_cast<host::Document*>(doc.GetDatabase());
    {
        // The block, and with it data, ends after the story has been deleted. Data marked as
        // changed must then be dropped quietly, without failing and without bringing the story
        // back.
        TarvoTextModel::TextModelData data(story);
        data.storyTextFlowId = 99;
        data.dirty = true;
        d.DeleteObject(story.uid);
    }
    EXPECT_FALSE(d.Contains(story.uid));
}
