// The entity's boxes as a user changes them in tarvo-host against the stand-in server, on a page
// checked out by the companion application: the content palette's "add boxes" with nothing
// selected and with a box of another entity selected, text tagged over a table whose cell holds
// an anchored frame, and the entity list's menu taking the entity off the document's frames. The
// alerts, the saved document's records and the stand-in's request log show what the user gets.
#include "tests/plugin/ContentRunnerFixture.h"

#include "host/text/Tables.h"

#include <map>

namespace fs = std::filesystem;

class ContentPaletteBoxes : public ContentRunner
{
protected:
    static constexpr int32_t kOtherEntity = 3001;
    // The entity's type as its record in the list gives it: a "Noticia".
    static constexpr int32_t kEntityClass = 1;

    // Runs the script once the companion has checked out the page, to its end (a failure when the
    // end does not come); `meanwhile` runs beside it, once the page is checked out.
    ProgramResult RunOnCheckedOutPage(const std::string& script, const std::function<void()>& meanwhile = {})
    {
        const fs::path done = home_ / "done.tdoc";
        auto host =
            StartHost("waitfor document 60\n" + script + "new Hecho\nsaveas " + done.string() + "\nclose\n");
        const ProgramResult checkout =
            Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
        EXPECT_EQ(checkout.status, 0) << checkout.out << checkout.err;
        if (meanwhile)
            meanwhile();
        const bool finished = WaitForFile(done, std::chrono::seconds(60));
        ProgramResult end = host->Finish(true);
        EXPECT_TRUE(finished) << end.out << end.err;
        return end;
    }

    host::Document& OpenSaved(const fs::path& file)
    {
        return session_->GetApplication().OpenDocument(juce::File(file.string()), false);
    }

    // The entity each page item of the saved document stores, with its entity type.
    std::map<host::UID, std::pair<int32_t, int32_t>> EntitiesOf(const fs::path& file)
    {
        std::map<host::UID, std::pair<int32_t, int32_t>> entities;
        host::Document& doc = OpenSaved(file);
        std::vector<KivraPageItem> items;
        KivraDocument(&doc, host::Database::kRootUID).GetPageItems(items, kivra_boxes::kAllWithCells);
        for (const KivraPageItem& item : items)
            entities[item.GetUID()] = {item.GetStoredEIId(), item.GetEIType()};
        session_->GetApplication().CloseAll();
        return entities;
    }

    // The palette lists the document's entities and shows this one's tree. It follows the layout
    // from the first selection it sees on (the switch to the document lists the entities again):
    // the selection comes before the list.
    static std::string ShowTheEntity(const std::string& firstSelection)
    {
        return "palette show Content\nidle 1\n" + firstSelection +
               "\nidle 1\n"
               "ui set Queries Entidades del documento\nidle 2\n"
               "ui select TarvoItemsList(6)(0)(1) 2\nidle 1\n";
    }
};

// "Add boxes" answered No or Yes about another entity's box.
struct AddBoxesAnswer
{
    const char* name;
    int answer; // 1 Yes, 2 No
    bool inserted;
};

class ContentPaletteAddBoxes : public ContentPaletteBoxes,
                               public ::testing::WithParamInterface<AddBoxesAnswer>
{
};

// "Add boxes" with a caret but no box selected says so; with a free box and a box of an entity not
// checked out, it leaves the other box out and asks whether to go on. No adds nothing; Yes gives
// the free box the entity chosen in the list, although the question's deselection has the list
// follow the layout away from it, and says so; the other box keeps its own.
TEST_P(ContentPaletteAddBoxes, AddingBoxesTellsWhatIsNotSelectedAndAsksAboutAnotherEntitysBox)
{
    const AddBoxesAnswer& c = GetParam();
    host::UID free = host::kInvalidUID, other = host::kInvalidUID;
    const Frames frames = PreparePage(
        *ServeDemoFixture(),
        [&](host::Document& doc, const Frames&)
        {
            const host::UID spread = doc.GetSpreads().front();
            const host::UID layer = doc.GetLayers().front();
            free = doc.CreateFrame(spread, layer, {300, 380, 120, 120}, host::FrameContent::Graphic);
            other = doc.CreateFrame(spread, layer, {430, 380, 120, 120}, host::FrameContent::Graphic);
            // An entity of another document, not checked out here.
            KivraPageItem(&doc, other).SetEIId(kOtherEntity);
        });
    ASSERT_NE(frames.body, host::kInvalidUID);
    ASSERT_NE(other, host::kInvalidUID);
    WriteContentFolder();
    const fs::path before = home_ / "before.tdoc";
    const fs::path placed = home_ / "placed.tdoc";
    // The boxes of two entities select none in the list: the user picks the entity again.
    const ProgramResult end = RunOnCheckedOutPage(
        ShowTheEntity("select " + std::to_string(frames.photo)) + "saveas " + before.string() +
        "\nselecttext " + std::to_string(frames.body) + " 40 45\nidle 1\n" + "ui press addButton\nidle 1\n" +
        "select " + std::to_string(free) + " " + std::to_string(other) + "\nidle 1\n" +
        "ui select TarvoItemsList(6)(0)(1) 2\nidle 1\n" + "answer " + std::to_string(c.answer) +
        "\nui press addButton\nidle 1\n" + "saveas " + placed.string() + "\n");
    const std::string& out = end.out;
    const std::string nothing = "alert: Tarvo: You must select some items.\n";
    const std::string question = "alert: Tarvo: You have selected boxes that belongs to other ei.\nWe have "
                                 "deselected, Do you want to continue?\n";
    const std::string inserted =
        "alert: Tarvo: The selected boxs have been correctly inserted in the information entity.\n";
    const auto first = out.find(nothing);
    ASSERT_NE(first, std::string::npos) << out;
    const auto asked = out.find(question, first);
    EXPECT_NE(asked, std::string::npos) << out;
    EXPECT_EQ(Has(out, "correctly inserted"), c.inserted) << out;
    if (c.inserted)
    {
        EXPECT_NE(out.find(inserted, asked), std::string::npos) << out;
    }

    // The free box kept the page's entity, which the check-out gave it, or took the one chosen.
    const auto was = EntitiesOf(before), is = EntitiesOf(placed);
    ASSERT_TRUE(was.contains(free) && was.contains(other) && was.contains(frames.photo));
    EXPECT_NE(was.at(free).first, kEntity);
    EXPECT_EQ(was.at(other).first, kOtherEntity);
    auto expected = was;
    if (c.inserted)
        expected[free] = {kEntity, kEntityClass};
    EXPECT_EQ(is, expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, ContentPaletteAddBoxes,
                         ::testing::Values(AddBoxesAnswer{"No", 2, false}, AddBoxesAnswer{"Yes", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Text tagged with a new node of the entity gives the entity to the frame anchored in a cell of
// the table that the selected text holds; a frame anchored past the selection keeps none.
TEST_F(ContentPaletteBoxes, TaggedTextGivesTheEntityToAFrameAnchoredInATableCell)
{
    host::UID inCell = host::kInvalidUID, past = host::kInvalidUID;
    int tableAt = -1;
    const Frames frames =
        PreparePage(*ServeDemoFixture(),
                    [&](host::Document& doc, const Frames& made)
                    {
                        const host::UID story = host::TextStories::GetStory(doc, made.body);
                        tableAt = static_cast<int>(host::TextStories::GetText(doc, story).find(u"El texto"));
                        const host::UID table = host::Tables::CreateTable(doc, story, tableAt, 1, 2, 100.0);
                        const host::UID cell =
                            host::Tables::GetCellText(doc, host::Tables::GetCellAt(doc, table, 0, 0));
                        host::TextStories::SetText(doc, cell, u"celda");
                        inCell = host::TextStories::CreateInlineFrame(doc, cell, 2, {0, 0, 12, 12},
                                                                      host::FrameContent::Graphic);
                        past = host::TextStories::CreateInlineFrame(doc, story, tableAt + 12, {0, 0, 12, 12},
                                                                    host::FrameContent::Graphic);
                    });
    ASSERT_NE(inCell, host::kInvalidUID);
    ASSERT_GT(tableAt, 40);
    WriteContentFolder();
    const fs::path placed = home_ / "placed.tdoc";
    const ProgramResult end =
        RunOnCheckedOutPage(ShowTheEntity("selecttext " + std::to_string(frames.body) + " " +
                                          std::to_string(tableAt - 3) + " " + std::to_string(tableAt + 4)) +
                            "content node 1\nidle 1\n"
                            "content element P\nidle 1\n"
                            "content dump\n"
                            "saveas " +
                            placed.string() + "\n");
    const std::string& out = end.out;
    EXPECT_TRUE(Has(out, "3 1 <P> Texto colocado\n4 1 <P> ")) << out;
    EXPECT_FALSE(Has(out, "alert:")) << out;

    host::Document& saved = OpenSaved(placed);
    EXPECT_EQ(KivraPageItem(&saved, inCell).GetStoredEIId(), kEntity);
    EXPECT_EQ(KivraPageItem(&saved, past).GetStoredEIId(), 0);
    session_->GetApplication().CloseAll();
}

// The entity list's menu takes the entity off the document: after the question, none of its
// frames carries it any more, the other entities' frames keep theirs, and nothing goes to the
// server. The removal is one undo step, named in the Edit menu, which gives the frames back.
TEST_F(ContentPaletteBoxes, TheEntityListsMenuTakesTheEntityOffTheDocumentsFrames)
{
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.photo, host::kInvalidUID);
    // The user may take tags off, as with the content palette's Unmark.
    WriteContentFolder("1085=0:0\n");
    const fs::path before = home_ / "before.tdoc";
    const fs::path removed = home_ / "removed.tdoc";
    const fs::path undone = home_ / "undone.tdoc";
    // The script waits at each save of the document until the test has read the request log (a
    // copy, Save a Copy, would not keep the document's binding to the server). The entry answered
    // No first changes nothing, and the menu has read what it shows from the server by then.
    const fs::path go = home_ / "go";
    const fs::path done = home_ / "done";
    const std::string list = "TarvoItemsList(6)(0)(1)";
    const std::string remove = "ui popup " + list + " Remove from document\nidle 2\n";
    size_t sentBefore = 0, sentAfter = 0;
    const ProgramResult end = RunOnCheckedOutPage(
        ShowTheEntity("select " + std::to_string(frames.photo)) + "ui popup " + list + "\n" + "answer 2\n" +
            remove + "saveas " + before.string() + "\nwaitfor file " + go.string() + " 60\n" + "answer 1\n" +
            remove + "saveas " + removed.string() + "\nwaitfor file " + done.string() + " 60\n" +
            "menus\nmenu Edit:Undo\nsaveas " + undone.string() + "\n",
        [&]
        {
            ASSERT_TRUE(WaitForFile(before, std::chrono::seconds(60)));
            sentBefore = StandInServer().Requests().size();
            WriteWholeFile(go, "");
            ASSERT_TRUE(WaitForFile(removed, std::chrono::seconds(60)));
            sentAfter = StandInServer().Requests().size();
            WriteWholeFile(done, "");
        });
    const std::string& out = end.out;
    EXPECT_TRUE(Has(out, "popup: Remove from document [enabled]\n")) << out;
    const std::string question = "alert: Tarvo: Do you want to remove selected EI?\n";
    const auto first = out.find(question);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find(question, first + 1), std::string::npos) << out;
    const std::vector<RecordedRequest> requests = StandInServer().Requests();
    ASSERT_GE(requests.size(), sentAfter);
    for (size_t i = sentBefore; i < sentAfter; ++i)
        ADD_FAILURE() << "sent command " << requests[i].commandType << "\n" << out;
    EXPECT_TRUE(Has(out, "Edit:Undo [enabled] Undo Remove from document\n")) << out;

    // The entity's frames have none any more; the others keep theirs. Undone, all are as before.
    const auto was = EntitiesOf(before), is = EntitiesOf(removed);
    ASSERT_EQ(was.size(), is.size());
    int cleared = 0;
    for (const auto& [uid, entity] : was)
    {
        const auto expected = entity.first == kEntity ? std::pair<int32_t, int32_t>{0, 0} : entity;
        EXPECT_EQ(is.at(uid), expected) << uid;
        cleared += entity.first == kEntity ? 1 : 0;
    }
    EXPECT_GE(cleared, 3) << "the title, the body and the photo";
    EXPECT_EQ(was.at(frames.photo).first, kEntity);
    EXPECT_EQ(EntitiesOf(undone), was);
}

// Without the privilege to take tags off (1085), the entity list's menu offers no removal: the
// entry is disabled, and the check-in that follows sends the page with the entity on its frames.
TEST_F(ContentPaletteBoxes, TheEntityListsMenuOffersNoRemovalWithoutTheUnmarkPrivilege)
{
    const std::shared_ptr<ContentModel> model = ServeDemoFixture();
    const Frames frames = PreparePage(*model);
    ASSERT_NE(frames.photo, host::kInvalidUID);
    WriteContentFolder("1085=none\n");
    const std::string list = "TarvoItemsList(6)(0)(1)";
    const ProgramResult end =
        RunOnCheckedOutPage(ShowTheEntity("select " + std::to_string(frames.photo)) + "ui popup " + list +
                            "\nmenu Tarvo:Check In:Layout and Content\nidle 2\n");
    const std::string& out = end.out;
    EXPECT_TRUE(Has(out, "popup: Remove from document [disabled]\n")) << out;
    EXPECT_FALSE(Has(out, "Do you want to remove selected EI?")) << out;

    const auto checkIns = RequestsOf(SCCheckIn::kCode);
    ASSERT_EQ(checkIns.size(), 1u) << out;
    for (const WireItem& entity : wire::Get(checkIns[0].params, SCCheckIn::Entities))
        EXPECT_FALSE(wire::Get(entity, SDInfoEI::LeavesDocument)) << wire::Get(entity, SDInfoEI::EIId);
    fs::path served;
    {
        std::lock_guard<std::mutex> guard(model->Lock());
        served = ContentModel::CurrentFile(*model->FindDocument(103));
    }
    const auto entities = EntitiesOf(served);
    ASSERT_TRUE(entities.contains(frames.photo)) << served;
    EXPECT_EQ(entities.at(frames.photo).first, kEntity);
}
