// The change-stage dialog over the working copy of document 100: one row per page or entity the
// user may move, the stages the workflow allows from each row's stage, what the user chose, and
// that choice arriving in the check-in's synchronisation.

#include "tests/commonVrell/CheckinFixture.h"
#include "tests/support/Snapshot.h"

#include "commonVrell/orders/TarvoChangeStageDialog.h"

#include "soap/Commands/SCGetObjectStageInfo.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/records/ServerObjects.h"
#include "soap/records/SyncRecords.h"
#include "tests/support/TempFolder.h"
#include "tools/content-server/WireRecord.h"

#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/TarvoHostBrightnessScheme.h"
#include "common/ui/TarvoLookAndFeel.h"

#include "host/kernel/Session.h"
#include "host/ui/InteractiveFrontEnd.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/XDisplay.h"

#include <cstdlib>

#include <fstream>

namespace fs = std::filesystem;

namespace
{
using Offered = std::vector<std::pair<int32_t, std::wstring>>;
// JUCE looks cells up by the column id given to the header, not by position, and an id of 0 is not
// valid. Both tables keep their combo boxes under this id.
constexpr int kStageColumn = 2;

// Each test starts with the document already checked out. The helpers reach into the dialog's two
// tables, so the tests can read and set combo boxes as a user would.
class ChangeStage : public CheckinFixture
{
protected:
    // The settings come in as a parameter because the base fixture needs them while it is being
    // built; a derived fixture could not change the privileges afterwards.
    explicit ChangeStage(tarvo::session::SessionSettings settings = Settings()) : CheckinFixture(settings)
    {
        CheckOut();
    }

    // Null when the cell holds no such component. JUCE may also give null for a cell that is off
    // screen or out of range, so the tests make the dialog visible before they ask.
    static TarvoChangeStageDialog::StageComboBox* Combo(juce::TableListBox& table, int row)
    {
        return dynamic_cast<TarvoChangeStageDialog::StageComboBox*>(
            table.getCellComponent(kStageColumn, row));
    }

    static Offered Items(juce::TableListBox& table, int row)
    {
        Offered items;
        auto* combo = Combo(table, row);
        // A gtest ASSERT cannot be used in a function that returns a value. The failure is
        // recorded here instead, and the empty list then fails the caller's comparison as well.
        if (combo == nullptr)
        {
            ADD_FAILURE() << "no combo box in row " << row;
            return items;
        }
        // The item ids are the stage ids, so setSelectedId(14) picks stage 14 and not the
        // fourteenth entry.
        juce::ComboBox& box = combo->GetComboBox();
        for (int i = 0; i < box.getNumItems(); ++i)
            items.emplace_back(box.getItemId(i), box.getItemText(i).toWideCharPointer());
        return items;
    }

    // Calls the handler directly because juce::Button::triggerClick only posts a message. The
    // click has therefore been handled when this returns, still inside the queued dialog answer.
    static void ClickOk(TarvoChangeStageDialog& dialog)
    {
        for (juce::Component* child : dialog.getChildren())
            if (child->getName() == "btOk")
                dialog.buttonClicked(dynamic_cast<juce::Button*>(child));
    }

    // Rows whose number column carries painted text in a snapshot of the table.
    static int RowsWithText(juce::TableListBox& table)
    {
        const juce::Image image = table.createComponentSnapshot(table.getLocalBounds());
        const int top = table.getHeader().getHeight() + 2;
        int rows = 0;
        // Only rows that fit whole into the image are looked at; a row cut off at the bottom edge
        // is not counted.
        for (int row = 0; top + (row + 1) * table.getRowHeight() <= image.getHeight(); ++row)
        {
            // The background is sampled anew in each row, near its top edge, so rows painted in
            // different colours do not count as text.
            const juce::Colour background = image.getPixelAt(4, top + row * table.getRowHeight() + 1);
            bool ink = false;
            // Three pixel lines are left out at the top and bottom of the row, which keeps row
            // edges from passing for text. The first differing pixel ends both loops.
            for (int y = top + row * table.getRowHeight() + 3;
                 !ink && y < top + (row + 1) * table.getRowHeight() - 3; ++y)
                for (int x = 4; !ink && x < 60; ++x)
                    ink = image.getPixelAt(x, y) != background;
            rows += ink ? 1 : 0;
        }
        return rows;
    }
};

// The same checked-out document for a user who may move entities but not pages.
class ChangeStageWithoutPagePrivilege : public ChangeStage
{
protected:
    ChangeStageWithoutPagePrivilege() : ChangeStage(WithoutPagePrivilege()) {}
    // Static because it runs as an argument to the base constructor, before any part of this
    // object exists.
    static tarvo::session::SessionSettings WithoutPagePrivilege()
    {
        tarvo::session::SessionSettings settings = Settings();
        // With the blanket grant off, the entries in the privileges map decide. The one set below
        // is enough for entity rows, while page rows drop out.
        settings.allPrivileges = false;
        settings.privileges[1100].anyContext = true;
        return settings;
    }
};
} // namespace

// Rows and the server query are checked before the dialog is shown, since the constructor prepares
// both. Painting and combo contents are checked only after it is visible.
TEST_F(ChangeStage, OneRowPerObjectWithTheStagesItMayMoveTo)
{
    TarvoChangeStageDialog dialog(kDocId, {kPage1, kPage2}, {kPageEI1, kHeadline});
    ASSERT_TRUE(dialog.HasRows());
    EXPECT_EQ(dialog.getWidth(), 550);
    EXPECT_EQ(dialog.getHeight(), 340);
    ASSERT_EQ(dialog.GetPageRows().size(), 2u);
    EXPECT_EQ(dialog.GetPageRows()[0].displayText, L"1");
    EXPECT_EQ(dialog.GetPageRows()[1].displayText, L"2");
    ASSERT_EQ(dialog.GetEIRows().size(), 2u);
    EXPECT_EQ(dialog.GetEIRows()[1].displayText, L"Titular de portada");
    // One query covers both tables: pages go first with type 5, then entities with type 6, each
    // group in the order its ids were passed in.
    const std::vector<RecordedRequest> requests = StandInServer().Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(Describe(requests.front().params),
              "array[array[array[int:1001, int:5, empty, empty, empty, empty], "
              "array[int:1002, int:5, empty, empty, empty, empty], "
              "array[int:2001, int:6, empty, empty, empty, empty], "
              "array[int:3001, int:6, empty, empty, empty, empty]]]");

    dialog.setVisible(true);
    juce::TableListBox& pages = dialog.GetPagesTable();
    juce::TableListBox& eis = dialog.GetEIsTable();
    // The entity table has one column more than the page table, the name, under column id 3.
    EXPECT_EQ(pages.getHeader().getNumColumns(true), 2);
    EXPECT_EQ(eis.getHeader().getNumColumns(true), 3);
    EXPECT_EQ(pages.getHeader().getColumnName(1), "Tarvo Number");
    EXPECT_EQ(eis.getHeader().getColumnName(3), "Name");
    EXPECT_EQ(RowsWithText(pages), 2);
    EXPECT_EQ(RowsWithText(eis), 2);

    // Page 1001 is in "Cerrada" (13), page 1002 in "Corrección" (12); staying is always allowed.
    EXPECT_EQ(Items(pages, 0), (Offered{{12, L"Corrección"}, {13, L"Cerrada"}, {14, L"Enviada"}}));
    // Page 1002 can go one step back to 11 or on to 13, and its own stage 12 is listed between
    // them.
    EXPECT_EQ(Items(pages, 1), (Offered{{11, L"Redacción"}, {12, L"Corrección"}, {13, L"Cerrada"}}));
    // The combo starts on the row's current stage, so a row nobody touches does not count as a
    // change.
    EXPECT_EQ(Combo(pages, 0)->GetComboBox().getSelectedId(), 13);
    EXPECT_EQ(Items(eis, 0), (Offered{{40, L"Pendiente"}, {41, L"En redacción"}}));
    // The headline is in stage 42, which leads to 41 and 43. The other entity has a single way
    // out, so its list holds two items.
    EXPECT_EQ(Items(eis, 1), (Offered{{41, L"En redacción"}, {42, L"Revisada"}, {43, L"Publicada"}}));
}

// Follows a choice along its whole path: combo box, the dialog's maps of changes, the check-in
// order, the synchronisation request and finally the server's stored page.
TEST_F(ChangeStage, ChosenStagesReachTheSynchronisation)
{
    TarvoChangeStageDialog dialog(kDocId, {kPage1, kPage2}, {kHeadline});
    dialog.setVisible(true);
    // The answer must be queued before RunDialog, which does not return until the dialog is
    // finished; the scripted front end runs it in place of the user.
    UI().QueueDialogAnswer(
        [](juce::Component& shown)
        {
            auto& d = dynamic_cast<TarvoChangeStageDialog&>(shown);
            // The synchronous notification lets the dialog take the new stage before the next line
            // runs. An asynchronous one could arrive after OK had already been handled.
            Combo(d.GetPagesTable(), 0)->GetComboBox().setSelectedId(14, juce::sendNotificationSync);
            Combo(d.GetEIsTable(), 0)->GetComboBox().setSelectedId(43, juce::sendNotificationSync);
            // Page 1002 goes elsewhere and back: no change.
            Combo(d.GetPagesTable(), 1)->GetComboBox().setSelectedId(11, juce::sendNotificationSync);
            Combo(d.GetPagesTable(), 1)->GetComboBox().setSelectedId(12, juce::sendNotificationSync);
            ClickOk(d);
            return 0;
        });
    // The 1 comes from the OK handler. The lambda returns 0 here just as it does in the test that
    // closes the window without OK, where the result is 0.
    ASSERT_EQ(RunDialog(dialog, L""), 1);
    std::map<int32_t, int32_t> pages, eis;
    pages[kPage2] = 99; // already there: left as it is
    dialog.GetChangedPages(pages);
    dialog.GetChangedEIs(eis);
    // The call adds to the map it is given and does not clear it: page 1 arrives with 14, and the
    // 99 entered for page 2 beforehand is still there.
    EXPECT_EQ(pages, (std::map<int32_t, int32_t>{{kPage1, 14}, {kPage2, 99}}));
    EXPECT_EQ(eis, (std::map<int32_t, int32_t>{{kHeadline, 43}}));

    // A refreshed combo offers what is reachable from the new choice.
    dialog.GetPagesTable().updateContent();
    dialog.GetPagesTable().repaint();
    // No stage follows 14, so only staying is left.
    EXPECT_EQ(Items(dialog.GetPagesTable(), 0), (Offered{{14, L"Enviada"}}));

    // The 99 served only the merge check above. Left in the map, it would go to the order as page
    // 2's target stage.
    pages.erase(kPage2);
    StandInServer().ClearRequests();
    KivraODepositarPagina order(false, false, true, true);
    order.AddPage(kPage1);
    order.AddPage(kPage2);
    order.SetPageStages(pages);
    order.SetEIStages(eis);
    order.SetSkipChecks(true);
    order.Run();
    const RecordedRequest sync = LastRequest(SCSyncDocPages::kCode);
    std::vector<std::pair<int32_t, int32_t>> sentPages;
    for (const WireItem& page : wire::Get(sync.params, SCSyncDocPages::Pages))
        sentPages.emplace_back(wire::Get(page, SDInfoSyncDocPages::PageId),
                               wire::Get(page, SDInfoSyncDocPages::NewStageId));
    // Both pages of the order are sent. Page 2 has no entry in the map and goes out with 0,
    // meaning no new stage.
    EXPECT_EQ(sentPages, (std::vector<std::pair<int32_t, int32_t>>{{kPage1, 14}, {kPage2, 0}}));
    const auto& stages = wire::Get(sync.params, SCSyncDocPages::EntityStages);
    // Entities are listed only when their stage changes, unlike pages, so the headline stands
    // alone here.
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(wire::Get(stages[0], SDInfoStage::EIId), kHeadline);
    EXPECT_EQ(wire::Get(stages[0], SDInfoStage::NewStageId), 43);
    const RecordedRequest query = LastRequest(SCGetObjectStageInfo::kCode);
    EXPECT_EQ(
        wire::Get(wire::Get(query.params, SCGetObjectStageInfo::Objects)[0], SDObjectStageInfo::StageId), 14)
        << "the stage query asks about the target stage";
    // Read from the server's store and not from the request, which shows that the change was also
    // applied.
    EXPECT_EQ(wire::Get(StandInServer().Store().Find(SOPage::kKind, kPage1).value(), SOPage::PageStageId),
              14);
}

// A stage is picked but OK is never clicked. The result 0 is how a caller tells this apart from an
// accepted choice, which gives 1.
TEST_F(ChangeStage, ClosingTheWindowChangesNothing)
{
    TarvoChangeStageDialog dialog(kDocId, {kPage1}, {});
    UI().QueueDialogAnswer(
        [](juce::Component& shown)
        {
            auto& d = dynamic_cast<TarvoChangeStageDialog&>(shown);
            Combo(d.GetPagesTable(), 0)->GetComboBox().setSelectedId(12, juce::sendNotificationSync);
            return 0;
        });
    dialog.setVisible(true);
    EXPECT_EQ(RunDialog(dialog, L""), 0);
}

TEST_F(ChangeStage, PagesByStageOrderAndEntitiesInTheServersOrder)
{
    // The document moves to workflow 2, whose stages come in another order: page stage 14 first
    // by its order value, entity stage 43 first as the server lists it. (The workflow's lists
    // are kept for the life of the process; no other test here asks for workflow 2.)
    TempFolder fixture("stages");
    // Two lists of stages and two of allowed moves, for pages and for entities. Each holds one
    // file per workflow, named after the workflow's id.
    for (const char* table : {"PageStages", "ValidNextPageStages", "EiStages", "ValidNextEIStages"})
        fs::create_directories(fixture / "lookups" / table);
    // Opens the record and its outer array; each file written below has to close both itself.
    const std::string head =
        R"(<record xmlns:norlas="http://tempuri.org/norlas.xsd" )"
        R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" )"
        R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><item xsi:type="norlas:array">)";
    // One allowed move as workflow, from, to: {2, 13, 14} lets an object of workflow 2 go from
    // stage 13 to 14.
    const auto ints = [](std::initializer_list<int> values)
    {
        std::string items = R"(<item xsi:type="norlas:array">)";
        for (int value : values)
            items += R"(<item xsi:type="xsd:int">)" + std::to_string(value) + "</item>";
        return items + "</item>";
    };
    // One stage as id, name and two numbers. The page lists below put their order value in the
    // fourth field; the entity lists fill the third.
    const auto stage = [](int id, const char* name, int third, int fourth)
    {
        return R"(<item xsi:type="norlas:array"><item xsi:type="xsd:int">)" + std::to_string(id) +
               R"(</item><item xsi:type="xsd:string">)" + name + R"(</item><item xsi:type="xsd:int">)" +
               std::to_string(third) + R"(</item><item xsi:type="xsd:int">)" + std::to_string(fourth) +
               "</item></item>";
    };
    // The order values 5, 4 and 3 run against the listing, so sorting by them gives 14, 13, 12.
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // store is given the folder.
    std::ofstream(fixture / "lookups/PageStages/2.xml")
        << head << stage(12, "C", 0, 5) << stage(13, "D", 0, 4) << stage(14, "E", 0, 3)
        << R"(</item><item xsi:type="xsd:int">13</item></record>)";
    std::ofstream(fixture / "lookups/ValidNextPageStages/2.xml")
        << head << ints({2, 13, 12}) << ints({2, 13, 14}) << "</item></record>";
    // Sorted by the third field this would start with 40 and end with 43. The test expects 43
    // first, so that number must not affect the order.
    std::ofstream(fixture / "lookups/EiStages/2.xml")
        << head << stage(43, "P", 4, 0) << stage(40, "X", 1, 0) << stage(41, "R", 2, 0)
        << stage(42, "V", 3, 0) << "</item></record>";
    std::ofstream(fixture / "lookups/ValidNextEIStages/2.xml")
        << head << ints({2, 42, 41}) << ints({2, 42, 43}) << "</item></record>";
    StandInServer().Store().Add(fixture.Path());
    // Has to come before the dialog is built, because the dialog takes the lists of the workflow
    // the document is in at that moment.
    doc_.SetCEId(2);

    TarvoChangeStageDialog dialog(kDocId, {kPage1}, {kHeadline});
    dialog.setVisible(true);
    EXPECT_EQ(Items(dialog.GetPagesTable(), 0), (Offered{{14, L"E"}, {13, L"D"}, {12, L"C"}}));
    // Stage 40 is missing because no move leads there from 42; the other three keep the order of
    // the file.
    EXPECT_EQ(Items(dialog.GetEIsTable(), 0), (Offered{{43, L"P"}, {41, L"R"}, {42, L"V"}}));
}

TEST_F(ChangeStage, NothingToShowWithoutAnOpenDocumentOrIds)
{
    EXPECT_FALSE(TarvoChangeStageDialog(101, {1003}, {}).HasRows()) << "document 101 is not open";
    EXPECT_FALSE(TarvoChangeStageDialog(kDocId, {}, {}).HasRows());
    // With no rows to fill, the server is not asked at all. The check-out done by the fixture does
    // not show up in this list either.
    EXPECT_TRUE(StandInServer().Requests().empty());
}

// Losing every page leaves a page-only dialog without rows, while one allowed entity is enough to
// keep the dialog useful.
TEST_F(ChangeStageWithoutPagePrivilege, PagesTheUserMayNotMoveAreLeftOut)
{
    TarvoChangeStageDialog pagesOnly(kDocId, {kPage1, kPage2}, {});
    EXPECT_FALSE(pagesOnly.HasRows());
    TarvoChangeStageDialog withEntity(kDocId, {kPage1, kPage2}, {kHeadline});
    EXPECT_TRUE(withEntity.GetPageRows().empty());
    EXPECT_EQ(withEntity.GetEIRows().size(), 1u);
}

// The dialog in a real window of the host's front end takes the background of each scheme the
// host's brightness chooses; each rendering goes to the build folder's gallery for a person to
// look at.
TEST_F(ChangeStage, ItsWindowTakesTheBackgroundOfEachBrightnessScheme)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    host::UserInterface& ui = host::GetExecutionContextSession()->GetUserInterface();
    // Replaces the scripted front end, so RunDialog opens a real window and waits in the message
    // loop instead of taking a queued answer.
    ui.SetFrontEnd(std::make_unique<host::InteractiveFrontEnd>());
    TarvoLookAndFeel lookAndFeel(true);
    // JUCE keeps only the pointer to this local object, so the default has to be reset before the
    // test returns.
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    struct Scheme
    {
        const char* name;
        const juce::LookAndFeel_V4::ColourScheme& scheme;
    };
    const Scheme schemes[] = {{"dark", TarvoHostBrightnessScheme::Dark()},
                              {"medium-dark", TarvoHostBrightnessScheme::MediumDark()},
                              {"medium-light", TarvoHostBrightnessScheme::MediumLight()},
                              {"light", TarvoHostBrightnessScheme::Light()}};
    for (const Scheme& s : schemes)
    {
        SCOPED_TRACE(s.name);
        // The scheme is set and applied before the dialog is built, so the components take their
        // colours from it from the start.
        lookAndFeel.setColourScheme(s.scheme);
        lookAndFeel.ApplyColourScheme();
        TarvoChangeStageDialog dialog(kDocId, {kPage1, kPage2}, {kHeadline});
        juce::Image shot;
        juce::Component::SafePointer<juce::Component> safe(&dialog);
        // A std::function because it posts itself again: the first call can come before the window
        // is on screen, and a snapshot is worth taking only once it is.
        std::function<void()> capture = [&]
        {
            if (safe == nullptr)
                return;
            if (!dialog.isShowing())
            {
                juce::MessageManager::callAsync(capture);
                return;
            }
            juce::Component* window = dialog.getTopLevelComponent();
            shot = window->createComponentSnapshot(window->getLocalBounds());
            // Pressing the close button ends the modal loop, so RunDialog returns 0 as it does for
            // a user who closes the window.
            if (auto* dialogWindow = dynamic_cast<juce::DialogWindow*>(window))
                dialogWindow->closeButtonPressed();
        };
        // Posted before RunDialog, which blocks; the message is then handled inside the dialog's
        // own loop.
        juce::MessageManager::callAsync(capture);
        EXPECT_EQ(RunDialog(dialog, L"Change stage"), 0);
        // The image stays invalid if the capture never got as far as the snapshot.
        ASSERT_TRUE(shot.isValid());
        // The dialog's margin shows the window's background.
        EXPECT_EQ(shot.getPixelAt(3, shot.getHeight() - 3),
                  s.scheme.getUIColour(juce::LookAndFeel_V4::ColourScheme::UIColour::windowBackground));
        WriteToGallery(shot, std::string("change-stage-") + s.name);
    }
    // The default goes back first, while lookAndFeel still exists; the scripted front end then
    // takes over again.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    ui.SetFrontEnd(std::make_unique<host::ScriptedFrontEnd>());
}
