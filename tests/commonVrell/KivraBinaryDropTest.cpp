// A server binary dropped onto a frame of the front document, against the stand-in server's
// demo fixture: placed into a graphic frame and bound to it; a text frame refused; a failed
// exchange, a file that cannot be had or placed and a document never saved leave the frame and
// the document's folder as they were.

#include "tests/commonVrell/KivraFixture.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TempFolder.h"

#include "commonVrell/document/KivraBinaryDrop.h"
#include "host/model/Document.h"
#include "host/text/TextStories.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "tools/content-server/WireRecord.h"

namespace fs = std::filesystem;

namespace
{
class KivraBinaryDrop : public KivraFixture
{
protected:
    KivraBinaryDrop()
    {
        ServeDemoFixture();
        fs::create_directories(folder_ / "doc");
        doc_ = NewServerDocument(L"drop", 1, 70);
        EXPECT_TRUE(doc_.SaveAs(Path("doc/drop.tdoc"), false));
        StandInServer().ClearRequests();
    }
    ~KivraBinaryDrop() override
    {
        StandInServer().ClearScript(SCGetBinaryInterchange::kCode);
        QuietStandInServer();
    }

    host::UIDRef Frame(KivraDocument& document, host::FrameContent content)
    {
        auto& d = *dynamic_cast<host::Document*>(document.GetDatabase());
        return {&d, d.CreateFrame(d.GetSpreads().front(), d.GetLayers().front(), {10, 10, 80, 40}, content)};
    }
    static std::vector<int32_t> AskedBinaries()
    {
        std::vector<int32_t> ids;
        for (const RecordedRequest& request : StandInServer().Requests())
            if (request.commandType == SCGetBinaryInterchange::kCode)
                ids.push_back(wire::Get(request.params, SCGetBinaryInterchange::BinaryId));
        return ids;
    }

    KivraDocument doc_;
};
} // namespace

TEST_F(KivraBinaryDrop, AGraphicFrameTakesTheBinaryAndIsBoundToIt)
{
    const host::UIDRef frame = Frame(doc_, host::FrameContent::Graphic);
    ASSERT_TRUE(CanFrameTakeBinary(frame));
    ASSERT_TRUE(DropBinaryOnFrame(frame, 5003));
    EXPECT_EQ(AskedBinaries(), std::vector<int32_t>{5003});
    EXPECT_EQ(KivraPageItem(frame).GetBinaryId(), 5003);
    EXPECT_TRUE(KivraPageItem(frame).HasLinkResource());
    // A filled frame takes another one.
    EXPECT_TRUE(CanFrameTakeBinary(frame));
    ASSERT_TRUE(DropBinaryOnFrame(frame, 5001));
    EXPECT_EQ(KivraPageItem(frame).GetBinaryId(), 5001);
}

TEST_F(KivraBinaryDrop, ATextFrameIsRefused)
{
    const host::UIDRef text = Frame(doc_, host::FrameContent::Text);
    host::TextStories::CreateStory(*dynamic_cast<host::Document*>(text.database), text.uid);
    EXPECT_FALSE(CanFrameTakeBinary(text));
    EXPECT_FALSE(DropBinaryOnFrame(text, 5003));
    EXPECT_TRUE(AskedBinaries().empty());
    EXPECT_EQ(KivraPageItem(text).GetBinaryId(), 0);
}

TEST_F(KivraBinaryDrop, AFailedExchangeOrAFileThatCannotBeHadLeavesTheFrameAsItWas)
{
    const host::UIDRef frame = Frame(doc_, host::FrameContent::Graphic);
    KivraPageItem(frame).SetBinaryId(77);

    ScriptedReply failure;
    failure.error = {36, L"No such binary"};
    StandInServer().ScriptReply(SCGetBinaryInterchange::kCode, failure);
    EXPECT_FALSE(DropBinaryOnFrame(frame, 5003));

    // An answer without the file.
    ScriptedReply empty;
    empty.data = WireItem::Array({WireItem::Empty()});
    StandInServer().ScriptReply(SCGetBinaryInterchange::kCode, empty);
    EXPECT_FALSE(DropBinaryOnFrame(frame, 5003));

    // A file the host cannot place, named after the open document: the document stays as it
    // was, and the download beside it does not stay behind.
    const std::string document = ReadWholeFile(folder_ / "doc" / "drop.tdoc");
    WriteWholeFile(folder_ / "served.bin", "not a layout");
    ScriptedReply unplaceable;
    unplaceable.data = WireItem::Array({WireItem::AttachedFile(folder_ / "served.bin", L"drop.tdoc", "")});
    StandInServer().ScriptReply(SCGetBinaryInterchange::kCode, unplaceable);
    EXPECT_FALSE(DropBinaryOnFrame(frame, 5003));
    EXPECT_EQ(ReadWholeFile(folder_ / "doc" / "drop.tdoc"), document);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "doc"), fs::directory_iterator()), 1);

    EXPECT_EQ(AskedBinaries().size(), 3u);
    EXPECT_EQ(KivraPageItem(frame).GetBinaryId(), 77);
    EXPECT_FALSE(KivraPageItem(frame).HasLinkResource());
}

TEST_F(KivraBinaryDrop, ADocumentNeverSavedAsksNothingAndWritesNothing)
{
    KivraDocument unsaved = NewServerDocument(L"unsaved", 1, 71);
    const host::UIDRef frame = Frame(unsaved, host::FrameContent::Graphic);
    const fs::path here = fs::current_path();
    const auto before = std::distance(fs::directory_iterator(here), fs::directory_iterator());
    EXPECT_FALSE(DropBinaryOnFrame(frame, 5003));
    EXPECT_TRUE(AskedBinaries().empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(here), fs::directory_iterator()), before);
    EXPECT_EQ(KivraPageItem(frame).GetBinaryId(), 0);
}
