// The item lists as a script meets them through the real plug-in: libraries, documents and tasks
// from the stand-in server (serving the demo fixture) in a list shown in a palette of the substitute
// host (no palette of the plug-in shows one yet), driven by component ID through the component
// driver: `ui dump` shows the kinds' columns, `ui popup LIST "Check out"` checks a library out
// and opens it in the host, and on a document asks for its pages, checks them out and opens
// them. Entity, page and task lists are written as PNGs for a look.
#include "tests/support/PluginHost.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/queries/QueriesFixture.h"

#include "commonVrell/document/TarvoLibrary.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCGetLibraries.h"
#include "soap/Commands/SCGetPagesToCheckout.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/session/TarvoPrivileges.h"
#include "tools/content-server/WireRecord.h"
#include "ui/queries/TarvoQueryExecuter.h"
#include "ui/views/NorlaItemsList.h"
#include "ui/views/ThumbnailDownloader.h"

#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/ui/ComponentDriver.h"
#include "host/ui/Palette.h"
#include "host/ui/XDisplay.h"

#include <cstdlib>
#include <filesystem>

namespace
{
// One list in a palette, sized so that the centre of the list falls on its first row (where a
// script's right click lands).
class ListHolder : public juce::Component
{
public:
    explicit ListHolder(std::unique_ptr<NorlaItemsList> list) : list_(std::move(list))
    {
        addAndMakeVisible(*list_);
        const int header = list_->GetTable()->getHeaderHeight();
        setSize(560, 2 * header + NorlaItemsList::kRowHeight);
    }
    void resized() override { list_->setBounds(getLocalBounds()); }
    NorlaItemsList& List() { return *list_; }

private:
    std::unique_ptr<NorlaItemsList> list_;
};

// The header's columns as the dump shows them: left edge and width of each, in order.
std::vector<std::string> DumpedColumns(const std::string& dump)
{
    std::vector<std::string> columns;
    const std::string marker = "TableHeaderComponent::ColumnInfo ";
    for (auto at = dump.find(marker); at != std::string::npos; at = dump.find(marker, at + 1))
    {
        const std::string bounds =
            dump.substr(at + marker.size(), dump.find(' ', at + marker.size()) - at - marker.size());
        columns.push_back(bounds.substr(0, bounds.rfind(',')));
    }
    return columns;
}

std::vector<std::string> Titles(NorlaItemsList& list)
{
    std::vector<std::string> titles;
    juce::TableHeaderComponent& header = list.GetTable()->getHeader();
    for (int i = 0; i < header.getNumColumns(false); ++i)
        titles.push_back(header.getColumnName(header.getColumnIdOfIndex(i, false)).toStdString());
    return titles;
}
} // namespace

class items_list_driven : public QueriesFixture
{
protected:
    void SetUp() override
    {
        if (!host::IsDisplayAvailable())
            GTEST_SKIP() << "no X display";
        // A user who may check libraries and documents out.
        tarvo::session::SessionSettings settings = Settings();
        settings.allPrivileges = true;
        TarvoPrivileges::Instance().Release();
        granted_ = std::make_unique<tarvo::session::TarvoSession>(settings);
        granted_->Register(session_);
        TarvoPrivileges::Instance().Attach();
        // The quiet answers hand out no library; the fixture's are wanted here.
        StandInServer().ClearScript(SCCheckoutLibraries::kCode);

        plugins_ = LoadRealPlugin(session_, folder_.Path());
        ASSERT_TRUE(plugins_->IsLoaded());
    }
    void TearDown() override
    {
        ThumbnailDownloader::Stop();
        for (int32_t id : {1, 2})
            if (TarvoLibrary open(id, false); open.IsValid())
                open.CloseAndDelete();
        UnloadRealPlugin(plugins_);
        TarvoItem::ReleaseItems(made_);
        if (granted_)
        {
            TarvoPrivileges::Instance().Release();
            tarvo_.Register(session_);
            TarvoPrivileges::Instance().Attach();
        }
    }

    // The list of the kind in a palette of the host, holding the items.
    NorlaItemsList& Show(const std::wstring& palette, int32_t kind, const std::vector<TarvoItem*>& items)
    {
        auto list = std::make_unique<NorlaItemsList>(kind, 0, 0);
        for (TarvoItem* item : items)
            list->AddItem(item);
        auto holder = std::make_unique<ListHolder>(std::move(list));
        NorlaItemsList& shown = holder->List();
        session_.GetPalettes().Create(palette, std::move(holder)).Show();
        host::ComponentDriver::DeliverPendingMessages();
        return shown;
    }

    // The libraries as the server lists them.
    std::vector<TarvoItem*> ServerLibraries()
    {
        TarvoServerCall call;
        SCGetLibraries command;
        EXPECT_TRUE(call.Perform(command, nullptr, true));
        std::vector<TarvoItem*> items;
        for (int i = 0; i < command.Count(SCGetLibraries::Libraries); ++i)
            if (const auto object = command.GetObject(SCGetLibraries::Libraries, i))
                items.push_back(TarvoItem::Create(*object, false));
        made_.insert(made_.end(), items.begin(), items.end());
        return items;
    }

    // The items a stored query of the demo finds, held by the test.
    std::vector<TarvoItem*> Found(int32_t queryId)
    {
        CollectingListener found;
        TarvoQueryExecuter(5).Execute(queryId, found, 0, true);
        for (TarvoItem* item : found.items)
            item->Retain();
        made_.insert(made_.end(), found.items.begin(), found.items.end());
        return found.items;
    }

    TarvoItem* Make(const RecordBuilder& record)
    {
        TarvoItem* item = TarvoItem::Create(record.Record(), false);
        made_.push_back(item);
        return item;
    }

    static void WriteListPng(NorlaItemsList& list, int width, const std::string& name)
    {
        list.setSize(width, list.GetTable()->getHeaderHeight() +
                                NorlaItemsList::kRowHeight * (list.GetItemCount() + 1));
        SnapshotToGallery(list, name);
    }

    TempFolder folder_{"tarvo-items-plugin"};
    std::unique_ptr<host::PlugInHost> plugins_;
    std::unique_ptr<tarvo::session::TarvoSession> granted_;
    std::vector<TarvoItem*> made_;
};

TEST_F(items_list_driven, CheckOutOnALibraryRowChecksItOutAndOpensIt)
{
    NorlaItemsList& list = Show(L"Libraries", 8, ServerLibraries());
    host::ComponentDriver driver(session_.GetPalettes());
    const std::string dump = driver.Dump("Libraries");
    EXPECT_EQ(DumpedColumns(dump), (std::vector<std::string>{"0,0,165", "165,0,60", "225,0,60", "285,0,185"}))
        << dump;
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"Name", "ID", "Version", "Checked Out By"}));

    // Not open yet: "Check in" is disabled, and a disabled entry fails the command.
    EXPECT_THROW(driver.Popup("TarvoItemsList(8)(0)(0)", "Check in"), host::HostError);
    StandInServer().ClearRequests();
    driver.Popup("TarvoItemsList(8)(0)(0)", "Check out");
    const auto requests = RequestsOf(SCCheckoutLibraries::kCode);
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<int32_t> ids = wire::Get(requests[0].params, SCCheckoutLibraries::LibraryIds);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(TarvoLibrary(ids[0], false).IsValid());
    EXPECT_EQ(session_.GetApplication().GetLibraries().GetCount(), 1);
}

TEST_F(items_list_driven, CheckOutOnADocumentRowOpensItsPages)
{
    constexpr int32_t kDocuments = 14;
    std::vector<TarvoItem*> documents = Found(kDocuments);
    std::erase_if(documents, [](TarvoItem* document) { return document->GetId() != 100; });
    ASSERT_EQ(documents.size(), 1u);
    NorlaItemsList& list = Show(L"Documents", 7, documents);
    host::ComponentDriver driver(session_.GetPalettes());
    const std::string dump = driver.Dump("Documents");
    EXPECT_EQ(DumpedColumns(dump), (std::vector<std::string>{"0,0,165", "165,0,60", "225,0,60", "285,0,185"}))
        << dump;
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"Name", "ID", "Version", "Checked Out"}));
    StandInServer().ClearRequests();
    driver.Popup("TarvoItemsList(7)(0)(0)", "Check out");
    ASSERT_EQ(RequestsOf(SCGetPagesToCheckout::kCode).size(), 1u);
    EXPECT_EQ(RequestsOf(SCCheckOut::kCode).size(), 1u);
    EXPECT_NE(session_.GetApplication().GetFrontDocument(), nullptr);
}

TEST_F(items_list_driven, EntityPageAndTaskListsAsAUserSeesThem)
{
    std::vector<TarvoItem*> entities;
    const struct
    {
        int32_t id;
        const wchar_t* name;
        int32_t stage;
        int32_t colour;
    } rows[] = {{2001, L"Apertura", 40, 0xE0A030},
                {2002, L"Deportes", 41, 0x00FF00},
                {2003, L"Cartas", 42, 0x3070E0}};
    for (const auto& row : rows)
        entities.push_back(Make(std::move(RecordBuilder(6, row.id, 40)
                                              .Text(8, row.name)
                                              .Int(4, row.stage)
                                              .Int(11, 1)
                                              .Int(5, row.colour)
                                              .Int(24, row.id - 2000)
                                              .DateTime(19, "2026-03-02 09:15:00"))));
    NorlaItemsList& entityList = Show(L"Entities", 6, entities);
    WriteListPng(entityList, 1100, "items-entities");

    std::vector<TarvoItem*> pages;
    for (int32_t id : {1001, 1002, 1003})
        pages.push_back(Make(std::move(RecordBuilder(5, id)
                                           .Int(16, id - 1000)
                                           .Int(8, id - 995)
                                           .Int(12, 1)
                                           .Int(3, 10 + id % 3)
                                           .Int(31, id == 1001 ? 0 : 0x9E9E2E))));
    NorlaItemsList& pageList = Show(L"Pages", 5, pages);
    WriteListPng(pageList, 1800, "items-pages");

    constexpr int32_t kTasks = 20;
    NorlaItemsList& taskList = Show(L"Tasks", 12, Found(kTasks));
    EXPECT_EQ(taskList.GetItemCount(), 4);
    WriteListPng(taskList, 1000, "items-tasks");
    EXPECT_EQ(Titles(taskList).size(), 10u);
    EXPECT_EQ(Titles(entityList).size(), 12u);
    EXPECT_EQ(Titles(pageList).size(), 14u);
    const std::string dump = host::ComponentDriver(session_.GetPalettes()).Dump("Pages");
    EXPECT_EQ(DumpedColumns(dump).size(), 14u) << dump;
}
