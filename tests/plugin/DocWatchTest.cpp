// The document watch responder in the substitute host, as the plug-in's load registers it: server
// documents kept in the repository, the observer switch around an open, copies that leave the
// server, the reimport folder, the local users of local mode, and the annotation palette emptied
// when a document closes.

#include "tests/plugin/PluginFixture.h"
#include "tests/support/Pump.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPageItem.h"
#include "plugin/CusDtLnkLinkResponder.h"
#include "plugin/DocWchResponder.h"
#include "plugin/drawing/KivraDrawEvtHandler.h"
#include "plugin/drawing/KivraTextAdornments.h"
#include "plugin/views/TarvoAnnotPanel.h"
#include "session/api/ITarvoSessionData.h"
#include "session/api/KivraDocData.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/Folders.h"
#include "common/TarvoClientConfig.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/ObjectInterfaces.h"

#include <juce_events/juce_events.h>

namespace fs = std::filesystem;

namespace
{
// Also names a folder: a kept document is looked for under Paginas/55. It must differ from 0,
// which SaveDocument takes to mean a plain document.
constexpr int32_t kServerId = 55;
constexpr int32_t kEI = 3001;

// Gives each test a plug-in loaded and logged in over an empty repository, with helpers to write a
// document to disk and read its binding back. The parameterised suites derive from it, and the
// alias below it supplies the suite name for the plain tests.
class DocWatch : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        // Emptied before the plug-in loads, so that a file found in the repository later was put
        // there by the running test and not by an earlier one.
        fs::remove_all(Repository());
        LoadPluginLoggedIn();
        // The noted files are static state, shared by the tests of one process. They are cleared
        // here and again in TearDown, so a copy noted in one test cannot detach a document in the
        // next.
        DocWchResponder::Noted() = {};
    }
    void TearDown() override
    {
        // A save the responder scheduled must not outlive the test's documents.
        RunPendingMessages();
        DocWchResponder::Noted() = {};
        PluginFixture::TearDown();
    }

    host::Application& App() { return session_->GetApplication(); }
    fs::path Repository() const { return fs::path(GetHomeFolder()) / "Tarvo-LOCAL" / "ana"; }
    juce::File File(const std::string& name) const { return juce::File((folder_ / name).string()); }

    // A server document (or a plain one for id 0) with one box of an EI, saved and closed.
    juce::File SaveDocument(const std::string& name, int32_t serverId, bool copiesKeepItemData = false)
    {
        host::Document& doc = App().NewDocument(L"Page", 1);
        KivraDocument handle(&doc, host::Database::kRootUID);
        if (serverId != 0)
        {
            // The record is saved after both setters, so it carries the id and the kind. With id 0
            // this block is skipped and no record is written, yet the box below still gets its EI.
            handle.SetDocId(serverId);
            handle.SetDocKind(kKivraDocLayout);
            handle.SaveRecord();
        }
        const host::UID box = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(),
                                              {20, 20, 100, 100}, host::FrameContent::Graphic);
        KivraPageItem(&doc, box).SetEIId(kEI);
        // Set before the save so that the flag is in the file. It decides how a later copy is
        // detached: with it the copy's boxes keep their EI, without it they go to 0.
        if (copiesKeepItemData)
            DocData(doc)->SetFlagA(true);
        const juce::File file = File(name);
        App().SaveDocumentAs(doc, file);
        // Closed so that a test's own OpenDocument reads the file from disk and raises the open
        // signals.
        App().CloseDocument(doc);
        return file;
    }
    static std::unique_ptr<KivraDocData> DocData(host::Document& doc)
    {
        return host::QueryObjectInterface<KivraDocData>({&doc, host::Database::kRootUID},
                                                        tarvo::session::kDocumentDataIID);
    }
    // Builds a fresh handle on every call, so the id comes from the document as it is now and not
    // from a handle made before a detach.
    static int32_t DocId(host::Document& doc)
    {
        return KivraDocument(&doc, host::Database::kRootUID).GetDocId();
    }
    static int32_t FirstBoxEI(host::Document& doc)
    {
        KivraDocument handle(&doc, host::Database::kRootUID);
        std::vector<KivraPageItem> items;
        handle.GetPageItems(items, kivra_boxes::kAll);
        // -1 means that no page item was found, which keeps an empty document apart from a box
        // whose EI was reset to 0.
        return items.empty() ? -1 : items.front().GetEIId();
    }
    bool ObserversSuspended()
    {
        return session_->GetWorkspace()
            .Query<ITarvoSessionData>(tarvo::session::kSessionDataIID)
            ->IsObserverSuspended();
    }
    // Runs what the message loop holds now: a marker posted last has run when it is done.
    static void RunPendingMessages()
    {
        // The flag is shared with the posted lambda, so it stays valid even if the lambda runs
        // after this function has returned. Work that a pending message posts in its turn lands
        // behind the marker and is not waited for.
        auto done = std::make_shared<bool>(false);
        juce::MessageManager::callAsync([done] { *done = true; });
        PumpUntil([&] { return *done; });
    }
};
using doc_watch = DocWatch;
} // namespace

TEST_F(doc_watch, an_opened_server_document_is_kept_in_the_repository_once_the_open_has_returned)
{
    const juce::File file = SaveDocument("page.tdoc", kServerId);
    const fs::path kept = Repository() / "Paginas" / std::to_string(kServerId) / "page.indd";

    host::Document& doc = App().OpenDocument(file);
    // The responder schedules the save instead of doing it inside the open, so the file must be
    // absent until the message loop has run. Checking before and after the pump pins down that
    // order.
    EXPECT_FALSE(fs::exists(kept));
    RunPendingMessages();
    EXPECT_TRUE(fs::is_regular_file(kept));
    // The open document itself has moved to the repository file, page.tdoc becoming
    // Paginas/55/page.indd, so later saves go there.
    EXPECT_EQ(doc.GetFile().getFullPathName().toStdString(), kept.string());
    EXPECT_FALSE(ObserversSuspended());
}

TEST_F(doc_watch, a_document_without_a_server_id_is_not_kept_and_the_later_steps_still_run)
{
    const juce::File plain = SaveDocument("plain.tdoc", 0);
    // The file noted as a copy's: the open's later step takes the boxes off the server.
    App().GetResponders().Signal({host::DocumentSignal::BeforeSaveACopy, nullptr, plain});
    host::Document& doc = App().OpenDocument(plain);
    RunPendingMessages();
    EXPECT_FALSE(fs::exists(Repository() / "Paginas"));
    EXPECT_EQ(doc.GetFile(), plain);
    // SaveDocument gave the box EI 3001, so 0 shows that the detach step ran although the keeping
    // step had nothing to do.
    EXPECT_EQ(FirstBoxEI(doc), 0);
}

TEST_F(doc_watch, the_observer_switch_is_on_only_between_the_two_open_signals)
{
    const juce::File file = SaveDocument("switch.tdoc", kServerId);
    std::vector<bool> seen;
    // The responder turns the switch on at BeforeOpen and off at AfterOpen. As these functions run
    // ahead of it, the first sees false, the second still sees true, and the reading after the
    // open has returned sees false.
    auto& responders = App().GetResponders();
    // Functions hear a signal before the plug-in's responder does.
    const int before = responders.Add(host::DocumentSignal::BeforeOpen,
                                      [&](const host::SignalData&) { seen.push_back(ObserversSuspended()); });
    const int after = responders.Add(host::DocumentSignal::AfterOpen,
                                     [&](const host::SignalData&) { seen.push_back(ObserversSuspended()); });
    App().OpenDocument(file);
    seen.push_back(ObserversSuspended());
    // Both functions hold references to locals of this test, so they are removed before those
    // locals go away.
    responders.Remove(before);
    responders.Remove(after);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

// One way of detaching a copy: the flag stored in the original, and the EI expected on the copy's
// box afterwards. The copy's document id is expected to be 0 in both cases.
struct CopyCase
{
    const char* name;
    bool copiesKeepItemData;
    int32_t copyBoxEI;
};

class doc_watch_copies : public DocWatch, public testing::WithParamInterface<CopyCase>
{
};

TEST_P(doc_watch_copies, a_saved_copy_leaves_the_server_and_the_original_keeps_its_binding)
{
    const juce::File file = SaveDocument("original.tdoc", kServerId, GetParam().copiesKeepItemData);
    host::Document& original = App().OpenDocument(file);
    // Lets the scheduled save into the repository finish first, so that it cannot mix with the
    // copy made below.
    RunPendingMessages();
    const juce::File copyFile = File("copy.tdoc");
    App().SaveACopy(original, copyFile);

    EXPECT_EQ(DocId(original), kServerId);
    EXPECT_EQ(FirstBoxEI(original), kEI);
    // A finished copy leaves neither list holding its file, whichever of the two it was noted in.
    EXPECT_TRUE(DocWchResponder::Noted().fullDetach.empty());
    EXPECT_TRUE(DocWchResponder::Noted().recordOnlyDetach.empty());
    // The copy alone, as it is on disk.
    host::Document& copy = App().OpenDocument(copyFile, false);
    EXPECT_EQ(DocId(copy), 0);
    EXPECT_EQ(FirstBoxEI(copy), GetParam().copyBoxEI);
}

// FullDetach leaves the flag unset, and the copy's box goes from 3001 to 0. RecordOnly sets it,
// and the box keeps 3001 while the document id alone is cleared.
INSTANTIATE_TEST_SUITE_P(Flags, doc_watch_copies,
                         testing::Values(CopyCase{"FullDetach", false, 0}, CopyCase{"RecordOnly", true, kEI}),
                         [](const auto& info) { return info.param.name; });

TEST_F(doc_watch, a_noted_file_is_forgotten_after_the_copy_so_a_later_open_detaches_nothing)
{
    const juce::File file = SaveDocument("noted.tdoc", kServerId);
    host::Document& doc = App().OpenDocument(file, false);
    auto& responders = App().GetResponders();
    // Signals are sent by hand and no copy is written. The document's own file is named as the
    // copy, so a note left behind would strip this very document at the AfterOpen below.
    responders.Signal({host::DocumentSignal::BeforeSaveACopy, &doc, file});
    // Proves that the file was noted at all; otherwise the checks at the end would pass even if
    // nothing had ever been remembered.
    EXPECT_FALSE(DocWchResponder::Noted().fullDetach.empty());
    responders.Signal({host::DocumentSignal::AfterSaveACopy, &doc, file});
    responders.Signal({host::DocumentSignal::AfterOpen, &doc, file});
    EXPECT_EQ(DocId(doc), kServerId);
    EXPECT_EQ(FirstBoxEI(doc), kEI);
}

// A copy that is not saved (its save refused, its folder a file) leaves nothing noted: the server
// document later opened from the file at the copy's name keeps its binding and its boxes.
TEST_F(doc_watch, a_copy_not_saved_leaves_nothing_noted_so_the_file_at_its_name_keeps_its_binding)
{
    const juce::File older = SaveDocument("older.tdoc", kServerId);
    host::Document& doc = App().OpenDocument(SaveDocument("original.tdoc", kServerId));
    RunPendingMessages();
    auto& responders = App().GetResponders();
    const int refuse = responders.Add(host::DocumentSignal::BeforeSave,
                                      [&](const host::SignalData& signal)
                                      {
                                          // Refuses by file name, so saves to other paths go
                                          // through while the function is registered.
                                          if (signal.file == older)
                                              throw host::HostError("refused");
                                      });
    // Two different failures: the first copy is refused by the function above, the second cannot
    // be created because its parent, original.tdoc, is a file.
    for (const juce::File& copy : {older, File("original.tdoc/copy.tdoc")})
    {
        SCOPED_TRACE(copy.getFullPathName());
        EXPECT_THROW(App().SaveACopy(doc, copy), host::HostError);
        EXPECT_TRUE(DocWchResponder::Noted().fullDetach.empty());
        EXPECT_TRUE(DocWchResponder::Noted().recordOnlyDetach.empty());
    }
    // Taken off before older.tdoc is opened again, so the refusal plays no part in the checks that
    // follow.
    responders.Remove(refuse);
    host::Document& reopened = App().OpenDocument(older, false);
    EXPECT_EQ(DocId(reopened), kServerId);
    EXPECT_EQ(FirstBoxEI(reopened), kEI);
}

// The text of a configuration file and the folder expected from it, where an empty folder means
// that nothing is relinked.
struct ReimportCase
{
    const char* name;
    const char* section;
    const wchar_t* folder;
};

class doc_watch_reimport : public DocWatch, public testing::WithParamInterface<ReimportCase>
{
};

TEST_P(doc_watch_reimport, graphics_are_relinked_only_with_both_import_keys)
{
    TempFolder preferences("tarvo-prefs");
    ScopedEnv env("XDG_CONFIG_HOME", preferences.Path().string());
    WriteWholeFile(preferences / "TarvoClient.cfg", GetParam().section);
    // Constructed after the variable is set and the file written, so that it reads this test's
    // preferences.
    TarvoClientConfig config;
    EXPECT_EQ(DocWchResponder::ReimportFolder(config), GetParam().folder);
}

// NoFlag has a path but the flag says no, and NoFolder has the flag but no path; both give an
// empty folder, as does an empty file.
INSTANTIATE_TEST_SUITE_P(
    Keys, doc_watch_reimport,
    testing::Values(ReimportCase{"Both", "[IMPORT]\nreimportimages=yes\nreimportpath=/in\n", L"/in"},
                    ReimportCase{"NoFlag", "[IMPORT]\nreimportimages=no\nreimportpath=/in\n", L""},
                    ReimportCase{"NoFolder", "[IMPORT]\nreimportimages=yes\n", L""},
                    ReimportCase{"Neither", "", L""}),
    [](const auto& info) { return info.param.name; });

TEST_F(doc_watch, in_local_mode_saves_store_the_users_and_opens_with_the_session_option_merge_them)
{
    auto settings = Settings(SessionMode::Local);
    settings.sessionOption = true;
    // SetUp has already built a session in the fixture's usual mode. It is taken down and a local
    // one made before the plug-in loads again; the test framework calls TearDown once more at the
    // end, for this second session.
    TearDown();
    MakeSession(settings);
    LoadPluginLoggedIn();
    std::vector<std::string> calls;
    seams_->storeLocalUsers = [&](host::Document&) { calls.push_back("store users"); };
    seams_->mergeLocalUsers = [&](host::Document&) { calls.push_back("merge users"); };
    seams_->clearAnnotationPalette = [&] { calls.push_back("clear palette"); };

    host::Document& doc = App().NewDocument(L"Local", 1);
    App().SaveDocumentAs(doc, File("local.tdoc"));
    App().SaveDocument(doc);
    App().CloseDocument(doc);
    App().OpenDocument(File("local.tdoc"));
    // Save As and Save each store the users, the close clears the palette, and the open merges the
    // users. Creating the document adds no entry.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"store users", "store users", "clear palette", "merge users"}));
}

TEST_F(doc_watch, a_closed_document_leaves_the_annotation_palette_empty)
{
    TarvoAnnotPanel palette;
    host::Document& shown = App().NewDocument(L"Shown", 1);
    NorlaAnnotTextShape note(20, 30, 160, 60);
    note.SetText(L"Revisar pie");
    palette.SetShapes({&note}, false);
    ASSERT_EQ(palette.GetShapes().size(), 1u);
    // A nonzero state here gives the later check for 0 its meaning: the close must have reset it.
    ASSERT_NE(palette.GetContent().GetEditState(), 0);

    host::Document& other = App().NewDocument(L"Other", 1);
    // The document closed is not the one shown, so the palette is emptied by any close, not just
    // by that of the document its shapes belong to.
    App().CloseDocument(other);
    EXPECT_TRUE(palette.GetShapes().empty());
    EXPECT_EQ(palette.GetContent().GetEditState(), 0) << "the controls edit the defaults again";
    App().CloseDocument(shown);
}

// A server document opened read-only (the host's second state flag) is not kept in the
// repository; the same document opened for writing is.
TEST_F(doc_watch, a_document_opened_read_only_is_not_kept_in_the_repository)
{
    for (const bool readOnly : {true, false})
    {
        host::Document& doc = App().NewDocument(L"Page", 1);
        KivraDocument handle(&doc, host::Database::kRootUID);
        handle.SetDocId(kServerId);
        handle.SetDocKind(kKivraDocLayout);
        handle.SaveRecord();
        doc.State().readOnly = readOnly;
        EXPECT_EQ(handle.GetSecondStateFlag(), readOnly);

        // The new document has never been saved, so the name opened.indd expected below comes from
        // the file passed with the signal.
        App().GetResponders().Signal({host::DocumentSignal::AfterOpen, &doc, File("opened.tdoc")});
        RunPendingMessages();
        const fs::path kept = Repository() / "Paginas" / std::to_string(kServerId) / "opened.indd";
        EXPECT_EQ(fs::exists(kept), !readOnly) << "read-only " << readOnly;
        // Put back before the close, so that both rounds close a writable document.
        doc.State().readOnly = false;
        App().CloseDocument(doc);
        // Clears what this round kept, so the existence check in a further round would not find an
        // old file.
        fs::remove_all(Repository());
    }
}

// The plug-in's service providers tell the host their names; the link responder's has none.
TEST(service_providers, each_answers_its_name_through_the_hosts_interface)
{
    // The providers are built on a null argument, which is enough here because the test asks them
    // for nothing but names and service ids.
    const DocWchServiceProvider docWatch(nullptr);
    const KivraDrawEHSrvc drawEvents(nullptr);
    const TarvoGTAServiceProvider adornments(nullptr);
    const CusDtLnkRespServiceProvider links(nullptr);
    // Held by base-class pointer, so GetName is called the way the host calls it. An empty string
    // stands for the link responder, which has no name.
    const std::pair<const host::CServiceProvider*, std::string> rows[] = {
        {&docWatch, "Norla DocWatch Responder Service"},
        {&drawEvents, "KivraDrawEHSrvc"},
        {&adornments, "TarvoGTAServiceProvider"},
        {&links, ""},
    };
    for (const auto& [provider, name] : rows)
        EXPECT_EQ(provider->GetName(), name);
    // Compares whole vectors, so the order of the ids counts as well as their values.
    EXPECT_EQ(docWatch.GetServiceIDs(),
              (std::vector<host::ServiceID>{0xE0D, 0xE0F, 0xE10, 0xE12, 0xE14, 0xE16, 0xE19}));
}
