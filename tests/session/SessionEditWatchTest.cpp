// The session hears the user's edits through the host's command processor: a deleted box or
// story that carries tags is reported once per tagged object and once per tag to the tag
// utilities' listeners, untagged deletes and refused ones report nothing; a deleted box of an EI
// anchored in text is reported, a locked one is not deleted; new frames and pasted EIs are
// reported as added, the paste also as accepted; a master item overridden on a page is reported
// as such.
#include "session/SessionSelectionItemsSuite.h"
#include "session/TarvoSession.h"
#include "session/api/KivraTagRecords.h"

#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/kernel/SessionHooks.h"
#include "host/model/PageItems.h"
#include "host/text/TextStories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvo::session;

namespace
{
// Writes each notice as a line of text, numbers in the order type, id, index. The tests compare
// the whole log, so a missing, doubled or misplaced notice fails as surely as a wrong one.
class Heard : public ITarvoTagUtils::Listener
{
public:
    void TagChanged(int32_t type, int32_t id, int32_t index) override
    {
        log.push_back("changed " + std::to_string(type) + " " + std::to_string(id) + " " +
                      std::to_string(index));
    }
    void TaggedElementDeleted(int32_t type, int32_t id) override
    {
        log.push_back("deleted " + std::to_string(type) + " " + std::to_string(id));
    }
    void ItemsAdded() override { log.push_back("added"); }
    void AdditionsAccepted() override { log.push_back("accepted"); }
    void AnchoredEIDeleted() override { log.push_back("anchored deleted"); }
    void AnchoredEIDeletionRefused() override { log.push_back("anchored refused"); }
    void MasterItemOverridden() override { log.push_back("master overridden"); }
    std::vector<std::string> log;
};

class SessionEditWatch : public testing::Test
{
protected:
    SessionEditWatch()
    {
        tarvo_.Register(session_);
        tarvo_.TagUtils().AddListener(&heard_);
        doc_ = &session_.GetApplication().NewDocument(L"doc", 1);
    }
    // The listener is destroyed before the Tarvo session that points to it, so it has to be taken
    // off here.
    ~SessionEditWatch() override { tarvo_.TagUtils().RemoveListener(&heard_); }

    // Makes the frame directly on the document, past the command processor, so no "added" is
    // heard. Tests use it for setup and Draw for what the user does.
    host::UID Frame(double y)
    {
        return doc_->CreateFrame(doc_->GetSpreads().front(), doc_->GetLayers().front(), {20, y, 80, 40},
                                 host::FrameContent::Graphic);
    }
    // The suite tags whatever is selected, so the frame is selected for the call and the selection
    // is emptied afterwards. The tag also makes the box one of the EI, which is what lets CopyEI
    // find it later.
    void TagBox(host::UID frame, int32_t ei, int32_t index)
    {
        session_.GetApplication().SetSelection({frame});
        KivraTagCajaInfo info;
        info.SetObjectType(6);
        info.SetObjectId(ei);
        info.SetTagIndex(index);
        info.SetTagName(L"P");
        tarvo_.SelectionItemsSuite()->TagBox(info);
        session_.GetApplication().SetSelection({});
    }
    // Sends the delete through the command processor, the path the session listens on, with the
    // object ids as decimal text. There are three outcomes: true when done, false when the session
    // refuses it, and a HostError when the host does.
    bool Delete(const std::vector<host::UID>& items)
    {
        host::Command command{host::command_id::kDeleteItems, doc_, {}};
        for (host::UID item : items)
            command.arguments.push_back(std::to_wstring(item));
        return host::SessionHooks::Of(session_).commands.Process(command);
    }
    // A frame as the user draws it; none when the host refused it.
    host::UID Draw(const std::wstring& width)
    {
        // The arguments go by position: spread, layer, left, top, width, height and kind. Numbers
        // travel as text with a decimal point; the width alone is left to the caller, so that a
        // test can pass a bad one.
        host::Command command{host::command_id::kCreateFrame,
                              doc_,
                              {std::to_wstring(doc_->GetSpreads().front()),
                               std::to_wstring(doc_->GetLayers().front()), L"20.5", L"30", width, L"40",
                               L"graphic"}};
        host::SessionHooks::Of(session_).commands.Process(command);
        return command.made.empty() ? host::kInvalidUID : command.made.front();
    }
    // A frame anchored in a story, of the EI.
    host::UID Anchored(host::UID story, int32_t ei, bool locked)
    {
        const host::UID frame = host::TextStories::CreateInlineFrame(*doc_, story, 1, {0, 0, 20, 20},
                                                                     host::FrameContent::Graphic);
        NorlaPageItemRecord record;
        record.eiId = ei;
        SessionSelectionItemsSuite::StoreBoxRecord(*doc_, frame, record);
        host::PageItems::SetLocked(*doc_, {doc_, {frame}}, locked);
        return frame;
    }

    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    TarvoSession tarvo_{SessionSettings::Default()};
    Heard heard_;
    host::Document* doc_ = nullptr;
};
} // namespace

// Two boxes share EI 40 under tags 3 and 4, and a story carries a tag of EI 41. The expected log
// has one "deleted" for each EI, though 40 lost two boxes, and one "changed" for each of the three
// tags. The deletions come before the changes, and the untagged frame adds nothing.
TEST_F(SessionEditWatch, DeletedTaggedBoxesAndStoriesAreReportedPerObjectAndPerTag)
{
    const host::UID first = Frame(20), second = Frame(80), plain = Frame(140);
    TagBox(first, 40, 3);
    TagBox(second, 40, 4);
    const host::UID text = host::TextStories::CreateTextFrame(
        *doc_, doc_->GetSpreads().front(), doc_->GetLayers().front(), {20, 200, 100, 40}, u"Hola");
    ASSERT_TRUE(
        tarvo_.TagUtils().ApplyTag({doc_, host::TextStories::GetStory(*doc_, text)}, 0, 4, {6, 41, 2}, L"P"));
    // Taken after the setup, so that the difference counts the levels made by the delete alone.
    const int levels = doc_->CountUndoLevels();

    ASSERT_TRUE(Delete({first, second, plain, text}));
    EXPECT_EQ(heard_.log, (std::vector<std::string>{"deleted 6 40", "deleted 6 41", "changed 6 40 3",
                                                    "changed 6 40 4", "changed 6 41 2"}));
    EXPECT_FALSE(doc_->Contains(first));
    EXPECT_EQ(doc_->CountUndoLevels(), levels + 1) << "one step the tag tasks can undo";
    // One undo level brings the deleted box back, because the command removed the four items in a
    // single step.
    ASSERT_TRUE(doc_->Undo(1));
    EXPECT_TRUE(doc_->Contains(first));
}

TEST_F(SessionEditWatch, UntaggedAndRefusedDeletesReportNothing)
{
    const host::UID plain = Frame(20);
    const host::UID tagged = Frame(80);
    TagBox(tagged, 40, 3);
    ASSERT_TRUE(Delete({plain}));
    // One of the two ids does not exist. The host refuses the command with an exception and the
    // valid box stays too, so a delete is done whole or not at all.
    EXPECT_THROW(Delete({tagged, 99999}), host::HostError);
    EXPECT_TRUE(doc_->Contains(tagged)) << "a refused delete changes nothing";
    EXPECT_TRUE(heard_.log.empty());
    // The tags noted for the refused delete do not come out with the next one.
    ASSERT_TRUE(Delete({Frame(140)}));
    EXPECT_TRUE(heard_.log.empty());
}

TEST_F(SessionEditWatch, DrawnFramesArePastedEIsAreAddedAndOnlyThePasteIsAccepted)
{
    const host::UID frame = Draw(L"80");
    ASSERT_NE(frame, host::kInvalidUID);
    EXPECT_EQ(doc_->GetBounds(frame), host::Bounds(20.5, 30, 80, 40));
    EXPECT_EQ(heard_.log, std::vector<std::string>{"added"});
    // Zero width is refused, and so is a comma as the decimal sign: "8,5" must not be read as 8.
    // Both throw before anything is announced.
    EXPECT_THROW(Draw(L"0"), host::HostError);
    EXPECT_THROW(Draw(L"8,5"), host::HostError);
    EXPECT_EQ(heard_.log.size(), 1u) << "a refused frame adds nothing";

    // The drawn frame has no EI yet; tagging it gives it EI 40 so that there is something to copy.
    // No content is put for that EI in this test, and the paste succeeds all the same.
    TagBox(frame, 40, 3);
    tarvo_.Data().SetSelectionEI(40);
    ASSERT_TRUE(tarvo_.Data().CopyEI());
    ASSERT_TRUE(tarvo_.Data().PasteEI());
    // The first "added" is from the drawing. The paste brings the other two notices, "added" and
    // then "accepted", in that order.
    EXPECT_EQ(heard_.log, (std::vector<std::string>{"added", "added", "accepted"}));
}

TEST_F(SessionEditWatch, AnAnchoredEIBoxDeletedIsReportedAndALockedOneIsNotDeleted)
{
    const host::UID text = host::TextStories::CreateTextFrame(
        *doc_, doc_->GetSpreads().front(), doc_->GetLayers().front(), {20, 200, 100, 40}, u"Hola");
    const host::UID story = host::TextStories::GetStory(*doc_, text);
    // Three frames anchored in the same story: a locked and a loose one of EI 40, and one of no
    // EI.
    const host::UID locked = Anchored(story, 40, true);
    const host::UID loose = Anchored(story, 40, false);
    const host::UID plain = Anchored(story, 0, false);

    // The loose frame comes first in the list, yet it survives as well: the locked one is found
    // before anything is removed. The refusal gives false and not an exception, and is reported
    // once for the command.
    EXPECT_FALSE(Delete({loose, locked}));
    EXPECT_TRUE(doc_->Contains(locked));
    EXPECT_TRUE(doc_->Contains(loose)) << "the delete is refused as a whole";
    EXPECT_EQ(heard_.log, std::vector<std::string>{"anchored refused"});

    const int levels = doc_->CountUndoLevels();
    ASSERT_TRUE(Delete({loose}));
    EXPECT_FALSE(doc_->Contains(loose));
    EXPECT_EQ(doc_->CountUndoLevels(), levels + 1);
    // This frame is anchored too but has EI 0, so it is deleted without a notice and the log still
    // ends with the loose one's.
    ASSERT_TRUE(Delete({plain}));
    EXPECT_EQ(heard_.log, (std::vector<std::string>{"anchored refused", "anchored deleted"}));
}

TEST_F(SessionEditWatch, AMasterItemOverriddenOnAPageIsReportedAsSuch)
{
    // The command needs the whole chain in place: a master spread with a page, an item on it, and
    // the master applied to the document's page.
    const host::UID master = doc_->CreateMasterSpread(L"A-Maestra");
    doc_->AddPage(master, {0, 0, 400, 600});
    const host::UID item =
        doc_->CreateFrame(master, doc_->GetLayers().front(), {10, 10, 50, 50}, host::FrameContent::Graphic);
    const host::UID page = doc_->GetAllPages().front();
    doc_->SetAppliedMaster(page, master);
    host::Command edit(host::command_id::kOverrideMasterItem, doc_,
                       {std::to_wstring(page), std::to_wstring(item)});
    ASSERT_TRUE(host::SessionHooks::Of(session_).commands.Process(edit));
    // The command hands back one new object for the overridden item. The notice is "master
    // overridden" and not "added", although an object was made.
    ASSERT_EQ(edit.made.size(), 1u);
    EXPECT_EQ(heard_.log, std::vector<std::string>{"master overridden"});
    // The same command sent again is refused, because the page has already overridden this item;
    // the log must not grow.
    EXPECT_THROW(host::SessionHooks::Of(session_).commands.Process(edit), host::HostError)
        << "overridden already";
    EXPECT_EQ(heard_.log.size(), 1u);
}
