// The context menus of the item lists, built into a real popup menu and read back, with the
// privileges of a session file, the binaries' holders from the stand-in server and libraries
// open in the host; and what their entries run, on the stand-in's request log.
#include "common/TextConversions.h"
#include "tests/support/AlertPictures.h"
#include "tests/support/Pump.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/queries/QueriesFixture.h"
#include "tests/ui/views/DialogAnswers.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/TarvoLibrary.h"
#include "soap/Commands/SCCheckinLibraries.h"
#include "soap/Commands/SCDeleteLibraries.h"
#include "soap/Commands/SCGetBinaryInfo.h"
#include "soap/Commands/SCGetPagesToCheckout.h"
#include "soap/Commands/SCSetProperty.h"
#include "soap/session/TarvoPrivileges.h"
#include "tools/content-server/WireRecord.h"
#include "ui/displays/TarvoItemDisplayBinaries.h"
#include "ui/displays/TarvoMenuActionDocument.h"
#include "ui/displays/TarvoMenuActionEI.h"
#include "ui/displays/TarvoMenuActionLibrary.h"
#include "ui/displays/TarvoMenuActionsWithoutEntries.h"

#include "host/kernel/Application.h"
#include "host/text/TextStories.h"

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// One entry as the menu holds it: id, text and whether enabled; a separator is id 0, "-".
struct MenuLine
{
    int id;
    std::string text;
    bool enabled;
    // Compares id, text and enabled flag together, so EXPECT_EQ on two vectors checks the wording,
    // the order, the separators and the greying of a whole menu at once.
    bool operator==(const MenuLine&) const = default;
};

// GoogleTest prints a failed comparison through this operator. It has to stay in the namespace of
// MenuLine, where argument-dependent lookup finds it. An entry reads as {1043 Check out on}.
std::ostream& operator<<(std::ostream& out, const MenuLine& entry)
{
    return out << "{" << entry.id << " " << entry.text << (entry.enabled ? " on}" : " off}");
}

// Copies the entries into plain values, so the result can outlive the menu. The iterator is not
// asked to go into submenus, so just the top level is read.
std::vector<MenuLine> ReadBack(const juce::PopupMenu& menu)
{
    std::vector<MenuLine> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        // A separator is given fixed values whatever the menu item itself holds, which lets the
        // expected lists write {0, "-", false} for it.
        entries.push_back(item.isSeparator ? MenuLine{0, "-", false}
                                           : MenuLine{item.itemID, item.text.toStdString(), item.isEnabled});
    }
    return entries;
}

// Tests make items through Make, Library or Binary, choose privileges with GrantFromSessionFile
// and read a menu back with MenuOf. The privileges object is a single shared instance, so a test
// that swaps the session under it has to have the fixture's own put back, which the destructor
// does.
class item_menus : public QueriesFixture
{
protected:
    // Runs before the members are destroyed, so the granted session still exists while the
    // privileges let go of it. The fixture's session is registered before the privileges attach
    // again. A test that granted nothing leaves the registration as it was.
    ~item_menus() override
    {
        TarvoItem::ReleaseItems(made_);
        if (granted_)
        {
            TarvoPrivileges::Instance().Release();
            tarvo_.Register(session_);
            TarvoPrivileges::Instance().Attach();
        }
    }

    // The session as a session file with these [Privileges] lines grants them.
    void GrantFromSessionFile(const std::string& privilegeLines)
    {
        const std::filesystem::path file = folder_.Path() / "session.ini";
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete when Load reads it on the next one.
        std::ofstream(file) << "[Privileges]\n" << privilegeLines;
        tarvo::session::SessionSettings settings = tarvo::session::SessionSettings::Load(file);
        const tarvo::session::SessionSettings base = Settings();
        // The file carries privileges alone, so the identity comes from the fixture's settings.
        // The tests rely on that: a binary held by user 5 counts as the session's own.
        settings.userId = base.userId;
        settings.sessionId = base.sessionId;
        settings.loginName = base.loginName;
        // The privileges are released before the session changes and attached once the new one is
        // registered. Tests call this in a loop: the assignment destroys the session of the
        // previous pass, which nothing may still be using by then.
        TarvoPrivileges::Instance().Release();
        granted_ = std::make_unique<tarvo::session::TarvoSession>(settings);
        granted_->Register(session_);
        TarvoPrivileges::Instance().Attach();
    }

    // The item is remembered in made_ and released by the destructor, so callers use the pointer
    // but must not release it themselves.
    TarvoItem* Make(const RecordBuilder& record)
    {
        TarvoItem* item = TarvoItem::Create(record.Record(), false);
        made_.push_back(item);
        return item;
    }
    TarvoItem* Library(int32_t id) { return Make(std::move(RecordBuilder(8, id).Text(5, L"Logos"))); }
    TarvoItem* Binary(int32_t id, const std::wstring& file)
    {
        // An empty file name makes a binary without a file, which changes the entries offered for
        // it.
        return Make(std::move(RecordBuilder(16, id, 16).Text(3, L"Foto").Text(5, file)));
    }

    // The stand-in's answer to who holds binaries, by id.
    static void ScriptHolder(int32_t holder)
    {
        // The answer is an array with one number, the holder's user id: 5 for the session's user,
        // 0 for nobody, another number for somebody else. The caller clears the script afterwards.
        ScriptedReply reply;
        reply.data = WireItem::Array({WireItem::Int(holder)});
        StandInServer().ScriptReply(SCGetBinaryInfo::kCode, reply);
    }

    // Works for an action that can be default constructed and has AddItems. Nothing is shown on
    // screen: the menu is filled, read and dropped, so each call reflects the privileges,
    // documents and libraries of that moment.
    template <class ActionT>
    static std::vector<MenuLine> MenuOf(const std::vector<TarvoItem*>& items)
    {
        juce::PopupMenu menu;
        ActionT().AddItems(items, menu);
        return ReadBack(menu);
    }

    TempFolder folder_;
    // Null until GrantFromSessionFile is called; the destructor takes that as the sign that there
    // is nothing to restore.
    std::unique_ptr<tarvo::session::TarvoSession> granted_;
    std::vector<TarvoItem*> made_;
};
} // namespace

TEST_F(item_menus, LibrariesShowSixEntriesUndoAndCheckInOnlyWhenOpenByTheirId)
{
    GrantFromSessionFile("1088=0:0\n1092=0:0\n");
    TarvoItem* library = Library(7);
    // The state with no library open under id 7. The separators take up positions 3 and 6, which
    // matters for the indexes changed further down.
    const std::vector<MenuLine> closed = {{1043, "Check out", true},
                                          {1044, "Check out read only", false},
                                          {1047, "Undo check out", false},
                                          {0, "-", false},
                                          {1045, "Check in", false},
                                          {1046, "Check in version", false},
                                          {0, "-", false},
                                          {1048, "Delete", true}};
    EXPECT_EQ(MenuOf<TarvoMenuActionLibrary>({library}), closed);

    // A read-only copy does not count; a copy open by its "ID" does.
    TarvoLibrary copy;
    ASSERT_TRUE(copy.Open((folder_.Path() / "logos.tlib").wstring()));
    // The same id 7 is first stored as the read-only value, where the menu must stay as it was,
    // then moved to the library id, where it must change. This shows which of the two the menu
    // looks at.
    copy.SetReadOnlyValue(7);
    EXPECT_EQ(MenuOf<TarvoMenuActionLibrary>({library}), closed);
    copy.SetReadOnlyValue(0);
    copy.SetLibraryId(7);
    // Starts from the closed menu and turns on positions 2, 4 and 5: "Undo check out", "Check in"
    // and "Check in version". "Check out" stays enabled and "Check out read only" disabled, as
    // before.
    std::vector<MenuLine> open = closed;
    for (int at : {2, 4, 5})
        open[at].enabled = true;
    EXPECT_EQ(MenuOf<TarvoMenuActionLibrary>({library}), open);
    copy.Close();
}

TEST_F(item_menus, DocumentsFollowPrivilegesTenAndThirteen)
{
    TarvoItem* document = Make(std::move(RecordBuilder(7, 100).Text(5, L"Portada")));
    // Each privilege is granted alone to show that it opens its own entry and not the other; the
    // empty file grants neither and All=true grants both.
    const struct
    {
        const char* lines;
        bool checkout;
        bool readOnly;
    } cases[] = {
        {"", false, false}, {"10=0:0\n", true, false}, {"13=0:0\n", false, true}, {"All=true\n", true, true}};
    for (const auto& c : cases)
    {
        GrantFromSessionFile(c.lines);
        EXPECT_EQ(MenuOf<TarvoMenuActionDocument>({document}),
                  (std::vector<MenuLine>{{1049, "Check out", c.checkout},
                                         {1050, "Check out read only", c.readOnly}}))
            << c.lines;
    }
}

TEST_F(item_menus, RenameNeedsOneEntityCheckedOutIntoTheFrontDocument)
{
    TarvoItem* first = Make(std::move(RecordBuilder(6, 2001, 40).Text(8, L"Apertura")));
    TarvoItem* second = Make(std::move(RecordBuilder(6, 2002, 40).Text(8, L"Cierre")));
    // Entry 0 is "Rename" and entry 1 "Remove from document"; this test looks at the first one
    // only.
    EXPECT_FALSE(MenuOf<TarvoMenuActionEI>({first}).at(0).enabled) << "no document is open";
    EXPECT_FALSE(TarvoMenuActionEI::CanRename({}));
    host::Document& doc = session_.GetApplication().NewDocument(L"Trabajo", 1);
    EXPECT_FALSE(MenuOf<TarvoMenuActionEI>({first}).at(0).enabled) << "not checked out";
    // The checked-out entities are kept in a record at the document's root. Opening a document is
    // therefore not enough: the entry stays disabled until the ids are in the saved record.
    KivraDocument record(&doc, host::Database::kRootUID);
    record.SetEIInfo(2001, 2001, 0, true, true);
    record.SetEIInfo(2002, 2002, 0, true, true);
    record.SaveRecord();
    EXPECT_EQ(MenuOf<TarvoMenuActionEI>({first}).at(0), (MenuLine{1053, "Rename", true}));
    // Both entities are in the record by now, so the number selected is the one thing left that
    // can disable the entry.
    EXPECT_FALSE(MenuOf<TarvoMenuActionEI>({first, second}).at(0).enabled) << "two entities";
    session_.GetApplication().CloseAll();
}

// Taking entities off the document's frames takes their tags off: the entry needs a front
// document that is not read-only, the privilege the content palette's Unmark needs (1085), and
// entities only.
TEST_F(item_menus, RemovingFromTheDocumentNeedsAWritableFrontDocumentAndTheUnmarkPrivilege)
{
    enum class Front
    {
        None,
        Writable,
        ReadOnly
    };
    struct Case
    {
        const char* name;
        Front front;
        const char* privileges; // the session file's lines
        int entities;
        bool withLibrary;
        bool enabled;
    };
    // The cases differ from an enabled one by a single condition where possible. "1085=none" after
    // "All=true" shows that a privilege refused by number wins over the general grant, and
    // "1084=0:0" that a neighbouring number does not help.
    const Case cases[] = {
        {"no document", Front::None, "All=true\n", 1, false, false},
        {"a document", Front::Writable, "All=true\n", 1, false, true},
        {"two entities", Front::Writable, "All=true\n", 2, false, true},
        {"an item of another kind", Front::Writable, "All=true\n", 1, true, false},
        {"the Unmark privilege only", Front::Writable, "1085=0:0\n", 2, false, true},
        {"1085=none", Front::Writable, "All=true\n1085=none\n", 1, false, false},
        {"another privilege only", Front::Writable, "1084=0:0\n", 1, false, false},
        {"read-only", Front::ReadOnly, "All=true\n", 1, false, false},
        {"read-only with the Unmark privilege", Front::ReadOnly, "1085=0:0\n", 1, false, false},
    };
    TarvoItem* first = Make(std::move(RecordBuilder(6, 2001, 40).Text(8, L"Apertura")));
    TarvoItem* second = Make(std::move(RecordBuilder(6, 2002, 40).Text(8, L"Cierre")));
    TarvoItem* library = Library(7);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GrantFromSessionFile(c.privileges);
        // With Front::None no document is made, which works as a case because every pass ends by
        // closing all documents. A document left open would be the front one of the next case.
        if (c.front != Front::None)
        {
            KivraDocument record(&session_.GetApplication().NewDocument(L"Trabajo", 1),
                                 host::Database::kRootUID);
            record.SetDocId(77);
            record.SetReadOnly(c.front == Front::ReadOnly);
            record.SaveRecord();
        }
        std::vector<TarvoItem*> items{first};
        if (c.entities == 2)
            items.push_back(second);
        if (c.withLibrary)
            items.push_back(library);
        const std::vector<MenuLine> menu = MenuOf<TarvoMenuActionEI>(items);
        ASSERT_EQ(menu.size(), 2u);
        EXPECT_EQ(menu[1], (MenuLine{1052, "Remove from document", c.enabled}));
        // The entry's state and the static check must agree, since both are expected to follow the
        // same conditions.
        EXPECT_EQ(TarvoMenuActionEI::CanRemoveFromDocument(items), c.enabled);
        session_.GetApplication().CloseAll();
    }
    EXPECT_FALSE(TarvoMenuActionEI::CanRemoveFromDocument({}));
}

// Taking entities off the front document clears the entity of their frames (found by the stored
// id mapped through the document's record), of the frames anchored in their text too; a frame of
// another entity threaded with them keeps its own. The cleared frames are refreshed and nothing
// goes to the server; answered No, nothing changes.
TEST_F(item_menus, RemovingEntitiesFromTheDocumentClearsTheirFramesAndSendsNothing)
{
    // The user may take tags off; this session hears of the cleared frames.
    GrantFromSessionFile("1085=0:0\n");
    host::Application& app = session_.GetApplication();
    host::Document& doc = app.NewDocument(L"Trabajo", 1);
    KivraDocument record(&doc, host::Database::kRootUID);
    record.SetDocId(77);
    // Maps entity 2001 to the stored id 501. The frames below carry 501, while the menu item
    // carries 2001, so the frames can be found only through this record.
    record.SetEIInfo(2001, 501, 0, true, true);
    record.SaveRecord();
    const host::UID spread = doc.GetSpreads().front();
    const host::UID layer = doc.GetLayers().front();
    const host::UID head = host::TextStories::CreateTextFrame(doc, spread, layer, {0, 0, 200, 100}, u"head");
    const host::UID tail = host::TextStories::CreateTextFrame(doc, spread, layer, {0, 120, 200, 100});
    // Head and tail now share one story although they hold different entities, so clearing by
    // story instead of by frame would wrongly reach tail.
    host::TextStories::LinkFrames(doc, head, tail);
    // Anchored at index 1 of the story, inside the text "head". It is not on the layer like the
    // other frames, so it is reached through the text.
    const host::UID anchored = host::TextStories::CreateInlineFrame(
        doc, host::TextStories::GetStory(doc, head), 1, {0, 0, 8, 8}, host::FrameContent::Graphic);
    const host::UID photo = doc.CreateFrame(spread, layer, {0, 240, 100, 100}, host::FrameContent::Graphic);
    const host::UID other = doc.CreateFrame(spread, layer, {0, 360, 100, 100}, host::FrameContent::Graphic);
    // For entity 2001, head and anchored hold the mapped id 501 and photo holds 2001 itself; all
    // three are to be cleared. Tail and other hold 2002 and must stay untouched.
    const std::pair<host::UID, int32_t> stored[] = {
        {head, 501}, {anchored, 501}, {photo, 2001}, {tail, 2002}, {other, 2002}};
    for (const auto& [uid, eiId] : stored)
    {
        NorlaVrellItemData data(VrellPageItem(&doc, uid));
        data.SetEIId(eiId);
        data.SetEIType(120);
        data.SetPreviewName(L"prev.png");
        data.SetSnapshotHash("hash");
    }
    // Reads the stored record anew on every call, so it can be used before the removal, after it
    // and after the undo. The four values are those set in the loop above.
    const auto entity = [&](host::UID uid)
    {
        const NorlaPageItemRecord r = NorlaVrellItemData(VrellPageItem(&doc, uid)).GetStored();
        return std::make_tuple(r.eiId, r.eiType, WideToUtf8(r.previewName), r.snapshotHash);
    };
    const auto kept = [](int32_t eiId)
    { return std::make_tuple(eiId, 120, std::string("prev.png"), std::string("hash")); };
    TarvoItem* first = Make(std::move(RecordBuilder(6, 2001, 40).Text(8, L"Apertura")));
    // Clears the log after the setup, so that the check for no requests at the end covers just the
    // two calls of Perform.
    StandInServer().ClearRequests();

    // Answers are queued before the call that asks. The numbers follow the order of the buttons,
    // "Yes" and "No", so 2 refuses and 1 accepts.
    ui_->QueueAlertAnswer(2);
    TarvoMenuActionEI().Perform(TarvoMenuActionEI::kRemoveFromDocument, {first});
    ASSERT_EQ(ui_->GetRecorded("alert").size(), 1u);
    EXPECT_EQ(ui_->GetRecorded("alert")[0].text, L"Do you want to remove selected EI?");
    EXPECT_EQ(ui_->GetRecorded("alert")[0].title, L"Tarvo");
    EXPECT_EQ(ui_->GetRecorded("alert")[0].icon, host::AlertIcon::Information);
    EXPECT_EQ(DrawRecordedAlert(ui_->GetRecorded("alert")[0], "entity-menu-remove-question"),
              (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(entity(head), kept(501));

    // Counted after the refused attempt, so the difference of one belongs to the accepted removal
    // alone, although that clears three frames.
    const int levels = doc.CountUndoLevels();
    ui_->QueueAlertAnswer(1);
    TarvoMenuActionEI().Perform(TarvoMenuActionEI::kRemoveFromDocument, {first});
    const auto cleared = std::make_tuple(0, 0, std::string(), std::string());
    for (host::UID uid : {head, anchored, photo})
        EXPECT_EQ(entity(uid), cleared) << uid;
    for (host::UID uid : {tail, other})
        EXPECT_EQ(entity(uid), kept(2002)) << uid;
    // One undo step, named as the entry, which gives every frame its entity back.
    EXPECT_EQ(doc.CountUndoLevels(), levels + 1);
    EXPECT_EQ(doc.GetUndoManager().getUndoDescription(), "Remove from document");
    // Collected as a set because the order of the refreshed items does not matter. The tag views
    // below are compared as a list, so head has to appear there exactly once.
    std::set<host::UID> refreshed;
    for (const host::UIDRef& item : granted_->SelectionItemsSuite()->GetRefreshedItems())
        refreshed.insert(item.uid);
    EXPECT_EQ(refreshed, (std::set<host::UID>{head, anchored, photo}));
    std::vector<host::UID> tagViews;
    for (const host::UIDRef& frame : granted_->TagUtils().GetRefreshedFrames())
        tagViews.push_back(frame.uid);
    EXPECT_EQ(tagViews, std::vector<host::UID>{head}) << "only text frames have tag views";
    EXPECT_TRUE(StandInServer().Requests().empty());
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(entity(head), kept(501));
    EXPECT_EQ(entity(anchored), kept(501));
    // Photo gets back 2001 and not 501: undo restores the id each frame had, not the mapped one.
    EXPECT_EQ(entity(photo), kept(2001));
    app.CloseAll();
}

// The entity list's menu as a user sees it, for a look: with the privilege to take tags off and
// without it.
TEST_F(item_menus, TheEntityMenuIsDrawn)
{
    session_.GetApplication().NewDocument(L"Trabajo", 1);
    TarvoItem* first = Make(std::move(RecordBuilder(6, 2001, 40).Text(8, L"Apertura")));
    for (const auto& [privileges, picture] :
         {std::pair{"1085=0:0\n", "entity-menu"}, std::pair{"1085=none\n", "entity-menu-without-unmark"}})
    {
        GrantFromSessionFile(privileges);
        juce::PopupMenu menu;
        TarvoMenuActionEI().AddItems({first}, menu);
        // Returns at once, before the window exists, so the test has to pump messages until it
        // appears.
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({200, 200, 1, 1}));
        juce::Component* shown = nullptr;
        // JUCE names its menu windows "menu", which is how the window is found among the desktop's
        // components. The assertion also protects the snapshot, which dereferences the pointer.
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                juce::Desktop& desktop = juce::Desktop::getInstance();
                for (int i = 0; i < desktop.getNumComponents(); ++i)
                    if (auto* c = desktop.getComponent(i);
                        c != nullptr && c->getName() == "menu" && c->isShowing())
                        shown = c;
                return shown != nullptr;
            }));
        SnapshotToGallery(*shown, picture);
        juce::PopupMenu::dismissAllActiveMenus();
        // Dismissing takes effect through messages too. Without this wait the second pass could
        // find the first menu's window and draw the wrong picture.
        PumpUntil(
            []
            {
                juce::Desktop& desktop = juce::Desktop::getInstance();
                for (int i = 0; i < desktop.getNumComponents(); ++i)
                    if (desktop.getComponent(i)->getName() == "menu")
                        return false;
                return true;
            });
    }
    session_.GetApplication().CloseAll();
}

TEST_F(item_menus, KindsWithoutEntriesShowNoMenu)
{
    TarvoItem* library = Library(7);
    EXPECT_TRUE(MenuOf<TarvoMenuActionGroupInst>({library}).empty());
    EXPECT_TRUE(MenuOf<TarvoMenuActionInstPub>({library}).empty());
    EXPECT_TRUE(MenuOf<TarvoMenuActionObjFunc>({library}).empty());
    EXPECT_TRUE(MenuOf<TarvoMenuActionPage>({library}).empty());
    EXPECT_TRUE(MenuOf<TarvoMenuActionPublications>({library}).empty());
    EXPECT_TRUE(MenuOf<TarvoMenuActionPublicity>({library}).empty());
    EXPECT_TRUE(MenuOf<TarvoMenuActionTask>({library}).empty());
    // Kinds 13 and 16 have no menu action at all, whereas the others do have one even if it adds
    // no entries. Kind 16, the binaries, gets its entries from TarvoItemDisplayBinaries instead.
    for (int32_t kind : {1, 2, 3, 4, 5, 9, 12, 13, 16})
        EXPECT_EQ(TarvoItemDisplay::ForType(kind)->CreateMenuAction() == nullptr, kind == 13 || kind == 16)
            << "kind " << kind;
}

struct BinaryMenuCase
{
    const char* name;
    int32_t holder; // 5 is the session's user
    bool withFile;
    int selected; // binaries selected; -1: one binary and one library
    const char* privileges;
    std::vector<bool> enabled; // entries 1 to 6
};

TEST_F(item_menus, BinaryEntriesFollowHoldersFilesAndPrivileges)
{
    // With nobody holding the binary, the file decides: with one, entries 1 and 2 are enabled;
    // without one, entry 5 is. Entry 6 is enabled in both cases. Adding a library to the selection
    // leaves just entry 6, and only with the privilege.
    const BinaryMenuCase cases[] = {
        {"mine", 5, true, 1, "1051=0:0\n", {true, true, true, true, false, false}},
        {"another's", 3, true, 1, "", {false, false, false, false, false, false}},
        {"another's, may undo", 3, true, 1, "1055=0:0\n", {false, false, false, true, false, false}},
        {"nobody's", 0, true, 1, "1052=0:0\n", {true, true, false, false, false, true}},
        {"nobody's, no file", 0, false, 1, "1052=0:0\n", {false, false, false, false, true, true}},
        {"two", 5, true, 2, "All=true\n", {true, true, false, false, false, false}},
        {"mixed", 0, true, -1, "1052=0:0\n", {false, false, false, false, false, true}},
        {"mixed without privilege", 0, true, -1, "", {false, false, false, false, false, false}},
    };
    for (const BinaryMenuCase& c : cases)
    {
        GrantFromSessionFile(c.privileges);
        ScriptHolder(c.holder);
        std::vector<TarvoItem*> selection{Binary(5001, c.withFile ? L"portada.png" : L"")};
        if (c.selected == 2)
            selection.push_back(Binary(5002, L"logo.png"));
        if (c.selected == -1)
            selection.push_back(Library(1));
        juce::PopupMenu menu;
        TarvoItemDisplayBinaries::AddMenuEntries(selection, menu);
        std::vector<bool> enabled;
        // Separators are skipped so that the flags line up with entries 1 to 6 of the table.
        for (const MenuLine& entry : ReadBack(menu))
            if (entry.id != 0)
                enabled.push_back(entry.enabled);
        EXPECT_EQ(enabled, c.enabled) << c.name;
    }
    // The fixture's destructor does not remove scripted replies, so the test takes its own away.
    StandInServer().ClearScript(SCGetBinaryInfo::kCode);
}

TEST_F(item_menus, RenameSendsTheNameAnsweredEvenEmpty)
{
    TarvoItem* entity = Make(std::move(RecordBuilder(6, 2001, 40).Text(8, L"Apertura")));
    for (const std::wstring answer : {L"Apertura nueva", L""})
    {
        // Sets the server up again for each answer; the count of exactly one request on the second
        // pass depends on the log not holding the first.
        QuietStandInServer();
        ServeDemoFixture();
        AnswerText(*ui_, answer);
        // Perform is called directly, with no document opened by this test, so it does not depend
        // on the entry being enabled in a menu.
        TarvoMenuActionEI().Perform(TarvoMenuActionEI::kRename, {entity});
        const auto requests = RequestsOf(SCSetProperty::kCode);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(wire::Get(requests[0].params, SCSetProperty::ObjectKind), 6);
        EXPECT_EQ(wire::Get(requests[0].params, SCSetProperty::ObjectIds), std::vector<int32_t>{2001});
        const WireItem* key = wire::At(requests[0].params, SCSetProperty::Key.kPosition);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->narrow, "Ei.ItemName");
        // An empty answer is sent as an empty name; it is not taken for a cancelled dialog.
        EXPECT_EQ(wire::Get(requests[0].params, SCSetProperty::TextValue), answer);
    }
}

TEST_F(item_menus, CheckInOfALibraryNotOpenSendsNothing)
{
    TarvoItem* library = Library(7);
    std::wstring message;
    CatchErrorDialog(*ui_, message);
    TarvoMenuActionLibrary().Perform(TarvoMenuActionLibrary::kCheckin, {library});
    EXPECT_TRUE(RequestsOf(SCCheckinLibraries::kCode).empty());
    // Searching backwards from position 0 can match at the start only, so this checks that the
    // message begins with "9 ".
    EXPECT_EQ(message.rfind(L"9 ", 0), 0u) << WideToUtf8(message);
    EXPECT_NE(message.find(L"\nLibrary Id 7"), std::wstring::npos) << WideToUtf8(message);
}

TEST_F(item_menus, DeletingThreeLibrariesSendsThreeCommandsAndNoSendsNone)
{
    std::vector<TarvoItem*> libraries{Library(1), Library(2), Library(3)};
    ui_->QueueAlertAnswer(2);
    TarvoMenuActionLibrary().Perform(TarvoMenuActionLibrary::kDelete, libraries);
    EXPECT_TRUE(RequestsOf(SCDeleteLibraries::kCode).empty());
    // The first answer confirms the deletion of all three and the second closes the error, so the
    // question is asked once and not per library.
    ui_->QueueAlertAnswer(1);
    ui_->QueueAlertAnswer(1); // library 3 does not exist: its error is shown
    TarvoMenuActionLibrary().Perform(TarvoMenuActionLibrary::kDelete, libraries);
    const auto requests = RequestsOf(SCDeleteLibraries::kCode);
    ASSERT_EQ(requests.size(), 3u);
    // One command per library, in the order selected: request 0 carries {1}, request 1 {2} and
    // request 2 {3}.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(wire::Get(requests[i].params, SCDeleteLibraries::LibraryIds), std::vector<int32_t>{i + 1});
}

TEST_F(item_menus, DocumentsWithoutPagesSayTheyHaveNone)
{
    ScriptedReply none;
    // An array holding one empty array: the server does answer, with a list of no pages.
    none.data = WireItem::Array({WireItem::Array({})});
    StandInServer().ScriptReply(SCGetPagesToCheckout::kCode, none);
    ui_->QueueAlertAnswer(1);
    TarvoItem* document = Make(std::move(RecordBuilder(7, 100).Text(5, L"Portada")));
    // A library is selected along with the document, yet exactly one request for pages is
    // expected.
    TarvoMenuActionDocument().Perform(TarvoMenuActionDocument::kCheckout, {document, Library(1)});
    // Cleared before the assertions, because a failing ASSERT leaves the test at once and would
    // skip it.
    StandInServer().ClearScript(SCGetPagesToCheckout::kCode);
    const auto requests = RequestsOf(SCGetPagesToCheckout::kCode);
    ASSERT_EQ(requests.size(), 1u);
    const auto alerts = ui_->GetRecorded("alert");
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back().text, L"The documents has no pages");
}
