/*
 * Checks the signals an application sends around document operations, and the state of documents,
 * files and selection afterwards. Listeners hung on the application's responders record a line for
 * a signal, change the document, or throw to refuse a save, and the tests compare the outcome with
 * the signals, the folder's contents or a document opened again. The last tests follow the
 * selection, which belongs to the front document and is reported to listeners of its own. Each
 * test needs a session and an execution context on it before it makes a document.
 */
#include "host/files/HostFileFormat.h"
#include "host/kernel/Application.h"
#include "host/kernel/FactoryList.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/text/TextStories.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace host;
namespace fs = std::filesystem;

namespace
{
// The host makes and destroys the responder, so it writes to this shared list, which a test clears
// before use.
std::vector<std::string> heard;

class RecordingResponder : public CResponder
{
public:
    explicit RecordingResponder(HostObject*) {}
    ~RecordingResponder() override { heard.push_back("destroyed"); }
    void Respond(const SignalData& data) override
    {
        heard.push_back("responder " + std::to_string(static_cast<int>(data.signal)));
    }
};

const char* Name(DocumentSignal s)
{
    switch (s)
    {
    case DocumentSignal::BeforeNew:
        return "BeforeNew";
    case DocumentSignal::AfterNew:
        return "AfterNew";
    case DocumentSignal::BeforeOpen:
        return "BeforeOpen";
    case DocumentSignal::AfterOpen:
        return "AfterOpen";
    case DocumentSignal::BeforeSave:
        return "BeforeSave";
    case DocumentSignal::AfterSave:
        return "AfterSave";
    case DocumentSignal::BeforeSaveAs:
        return "BeforeSaveAs";
    case DocumentSignal::AfterSaveAs:
        return "AfterSaveAs";
    case DocumentSignal::BeforeSaveACopy:
        return "BeforeSaveACopy";
    case DocumentSignal::AfterSaveACopy:
        return "AfterSaveACopy";
    case DocumentSignal::BeforeClose:
        return "BeforeClose";
    case DocumentSignal::AfterClose:
        return "AfterClose";
    }
    // Reached only by a value outside the enumerators. With no default case in the switch, a
    // compiler can point out an enumerator that was added but not named here.
    return "?";
}
} // namespace

TEST(Responders, DocumentOperationsSignalInOrderWithTheirDocumentAndFile)
{
    TempFolder folder;
    Session session;
    ScopedExecutionContext context(session);
    Application& app = session.GetApplication();
    std::vector<std::string> signals;
    // The two SaveACopy signals are left out here; the next test covers them.
    const DocumentSignal all[] = {DocumentSignal::BeforeNew,    DocumentSignal::AfterNew,
                                  DocumentSignal::BeforeOpen,   DocumentSignal::AfterOpen,
                                  DocumentSignal::BeforeSave,   DocumentSignal::AfterSave,
                                  DocumentSignal::BeforeSaveAs, DocumentSignal::AfterSaveAs,
                                  DocumentSignal::BeforeClose,  DocumentSignal::AfterClose};
    for (DocumentSignal s : all)
        app.GetResponders().Add(
            s,
            [&signals](const SignalData& d)
            {
                // Builds a line such as "BeforeSaveAs doc a.tdoc": the signal, "doc" if a document
                // came with it, and the file's name if one is set. A bare "BeforeNew" therefore
                // means neither was passed.
                signals.push_back(std::string(Name(d.signal)) + (d.document != nullptr ? " doc" : "") +
                                  (d.file != juce::File() ? " " + d.file.getFileName().toStdString() : ""));
            });

    const juce::File file((folder / "a.tdoc").string());
    Document& doc = app.NewDocument(L"a");
    // A new document has no file yet, so a plain save throws. It does so before signalling: no
    // BeforeSave stands ahead of BeforeSaveAs in the expected list.
    EXPECT_THROW(app.SaveDocument(doc), std::runtime_error);
    app.SaveDocumentAs(doc, file);
    app.SaveDocument(doc);
    app.CloseDocument(doc);
    app.OpenDocument(file);
    app.CloseAll();

    // The document is missing where it does not exist: before new and open, and after close, when
    // only its file is passed on. Save As sends its own pair and no plain save signals inside it.
    const std::vector<std::string> expected = {"BeforeNew",
                                               "AfterNew doc",
                                               "BeforeSaveAs doc a.tdoc",
                                               "AfterSaveAs doc a.tdoc",
                                               "BeforeSave doc a.tdoc",
                                               "AfterSave doc a.tdoc",
                                               "BeforeClose doc a.tdoc",
                                               "AfterClose a.tdoc",
                                               "BeforeOpen a.tdoc",
                                               "AfterOpen doc a.tdoc",
                                               "BeforeClose doc a.tdoc",
                                               "AfterClose a.tdoc"};
    EXPECT_EQ(signals, expected);
}

TEST(Responders, ACopyIsOpenedWithoutAWindowSavedAndClosedBetweenItsSignals)
{
    TempFolder folder;
    Session session;
    ScopedExecutionContext context(session);
    Application& app = session.GetApplication();
    std::vector<std::string> signals;
    std::vector<int> tokens;
    // Besides the outer pair, these three signals show the copy's own open, save and close.
    for (DocumentSignal s :
         {DocumentSignal::BeforeSaveACopy, DocumentSignal::AfterSaveACopy, DocumentSignal::AfterOpen,
          DocumentSignal::BeforeSave, DocumentSignal::AfterClose})
        tokens.push_back(app.GetResponders().Add(
            s,
            [&signals](const SignalData& d)
            {
                std::string line = Name(d.signal);
                if (d.document != nullptr)
                {
                    line += " " + juce::String(d.document->GetName().c_str()).toStdString();
                    if (d.document->IsOpenedWithoutWindow())
                        line += " (no window)";
                    // What a responder changes in the copy as it opens is saved.
                    if (d.signal == DocumentSignal::AfterOpen)
                        d.document->SetObjectName(d.document->GetSpreads().front(), L"Marked");
                }
                signals.push_back(line + " " + d.file.getFileName().toStdString());
            }));

    const juce::File file((folder / "a.tdoc").string()), copyFile((folder / "b.tdoc").string());
    Document& doc = app.NewDocument(L"a");
    app.SaveDocumentAs(doc, file);
    // A change the original has not saved; making the copy must neither save it nor drop it.
    doc.SetObjectName(doc.GetSpreads().front(), L"Unsaved");
    app.SaveACopy(doc, copyFile);

    // The outer signals carry the original document "a" with the copy's file, the inner ones the
    // copy itself, "b". AfterClose has no document, so its line holds just the signal and the
    // file.
    EXPECT_EQ(signals, (std::vector<std::string>{"BeforeSaveACopy a b.tdoc", "AfterOpen b (no window) b.tdoc",
                                                 "BeforeSave b (no window) b.tdoc", "AfterClose b.tdoc",
                                                 "AfterSaveACopy a b.tdoc"}));
    // The document stays bound to its own file, its change still unsaved.
    EXPECT_EQ(doc.GetFile(), file);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(app.GetDocuments().size(), 1u);
    // The document's own file is refused as the target of a copy.
    EXPECT_THROW(app.SaveACopy(doc, file), HostError);
    // The listeners go before the copy is opened again. Otherwise the AfterOpen one would set
    // "Marked" on this opening too, and the check below would pass even if the copy had been saved
    // without it.
    for (int token : tokens)
        app.GetResponders().Remove(token);
    Document& copy = app.OpenDocument(copyFile, false);
    EXPECT_EQ(copy.GetObjectName(copy.GetSpreads().front()), L"Marked");
    // Opening a file that is already open returns the open document and does not make a second
    // one.
    Document& reread = app.OpenDocument(file, false);
    EXPECT_EQ(&reread, &doc);
}

// A copy whose save a responder refuses is no file: the refusal reaches the caller, and the name
// the copy could not take holds what it held before: nothing, or the older file (also through a
// link, which stays a link), with no second name left beside it. The document keeps its data,
// also what it still reads from its file, and saves it.
TEST(Responders, ACopyWhoseSaveIsRefusedLeavesNoFile)
{
    TempFolder folder;
    Session session;
    ScopedExecutionContext context(session);
    Application& app = session.GetApplication();
    const int refusing = app.GetResponders().Add(
        DocumentSignal::BeforeSave,
        [](const SignalData& d)
        {
            // Only a document without a window is refused, which here is the copy, so the ordinary
            // save of the first document goes through.
            if (d.document->IsOpenedWithoutWindow())
                throw HostError("Cannot save " + d.file.getFullPathName().toStdString() + ": refused");
        });
    const juce::File file((folder / "a.tdoc").string());
    // Ten bytes above hostfile::kStoredFromSize, to give the document data of the size it may go
    // on reading from its file.
    const std::string large(hostfile::kStoredFromSize + 10, 'x');
    {
        // Made, saved and closed in a block, so that the document opened below gets its data from
        // the file and not from memory, and the reference to the closed one cannot be used further
        // on.
        Document& made = app.NewDocument(L"a");
        made.SetBlackBoxData(Database::kRootUID, 7, juce::MemoryBlock(large.data(), large.size()));
        app.SaveDocumentAs(made, file);
        app.CloseAll();
    }
    Document& doc = app.OpenDocument(file);
    enum class There
    {
        Nothing,
        OlderFile,
        LinkToOlderFile
    };
    for (const There there : {There::Nothing, There::OlderFile, There::LinkToOlderFile})
    {
        SCOPED_TRACE(static_cast<int>(there));
        // A new folder for each round, so the listing below holds only what this round left.
        TempFolder copies;
        const fs::path copyPath = copies / "b.tdoc", target = copies / "elsewhere.tdoc";
        if (there == There::OlderFile)
            WriteWholeFile(copyPath, "an older file");
        if (there == There::LinkToOlderFile)
        {
            WriteWholeFile(target, "an older file");
            fs::create_symlink(target, copyPath);
        }
        EXPECT_THROW(app.SaveACopy(doc, juce::File(copyPath.string())), HostError);
        EXPECT_EQ(app.GetDocuments(), std::vector<Document*>{&doc}) << "the copy is closed";
        std::vector<std::string> names;
        // Lists the whole folder instead of testing for b.tdoc alone, so that a working file left
        // under another name is found too.
        for (const auto& entry : fs::directory_iterator(copies.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        switch (there)
        {
        case There::Nothing:
            EXPECT_TRUE(names.empty()) << testing::PrintToString(names);
            break;
        case There::OlderFile:
            EXPECT_EQ(names, std::vector<std::string>{"b.tdoc"});
            EXPECT_EQ(ReadWholeFile(copyPath), "an older file");
            break;
        case There::LinkToOlderFile:
            EXPECT_EQ(names, (std::vector<std::string>{"b.tdoc", "elsewhere.tdoc"}));
            // is_symlink looks at the link itself. Together with the target's old bytes this shows
            // that the link was neither replaced nor written through.
            EXPECT_TRUE(fs::is_symlink(copyPath));
            EXPECT_EQ(ReadWholeFile(target), "an older file");
            break;
        }
    }
    app.GetResponders().Remove(refusing);
    // The document is changed and saved to the file it was opened from, so data it had not yet
    // read has to be carried over into the new contents.
    doc.SetObjectName(doc.GetSpreads().front(), L"Otra");
    app.SaveDocument(doc);
    app.CloseAll();
    // Opened again after everything was closed, so the comparison is with what the save wrote.
    Document& reread = app.OpenDocument(file);
    const auto kept = reread.GetBlackBoxData(Database::kRootUID, 7);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->toString().toStdString(), large);
}

// Save a Copy onto the file of an open document is refused whatever name leads there: the file's
// own, a link to it, or its name through a linked folder; the file keeps its bytes and its open
// document reads it still.
TEST(Responders, ACopyOntoAnOpenDocumentsFileIsRefusedWhateverNameLeadsThere)
{
    TempFolder folder;
    Session session;
    ScopedExecutionContext context(session);
    Application& app = session.GetApplication();
    fs::create_directories(folder / "real");
    fs::create_directory_symlink(folder / "real", folder / "linked");
    const fs::path a = folder / "real" / "a.tdoc", b = folder / "real" / "b.tdoc";
    Document& doc = app.NewDocument(L"a");
    app.SaveDocumentAs(doc, juce::File(a.string()));
    Document& other = app.NewDocument(L"b");
    app.SaveDocumentAs(other, juce::File(b.string()));
    fs::create_symlink(a, folder / "link.tdoc");
    // With this change the document differs from its file, so a copy wrongly written over the file
    // would change the bytes compared below.
    doc.SetObjectName(doc.GetSpreads().front(), L"Unsaved");
    const std::string bytesOfA = ReadWholeFile(a), bytesOfB = ReadWholeFile(b);
    // The first three names lead to the document's own file, the last to the file of the other
    // open document: the refusal covers any open document's file, not just that of the one being
    // copied.
    for (const fs::path& name :
         {a, folder / "linked" / "a.tdoc", folder / "link.tdoc", folder / "linked" / "b.tdoc"})
    {
        SCOPED_TRACE(name.string());
        EXPECT_THROW(app.SaveACopy(doc, juce::File(name.string())), HostError);
        EXPECT_EQ(ReadWholeFile(a), bytesOfA);
        EXPECT_EQ(ReadWholeFile(b), bytesOfB);
        EXPECT_EQ(app.GetDocuments(), (std::vector<Document*>{&doc, &other}));
    }
    // The refused copies left no extra name in the folder either.
    EXPECT_EQ(FilesIn(folder / "real"), (std::vector<std::string>{"a.tdoc", "b.tdoc"}));
    app.SaveDocument(doc);
    app.CloseAll();
    Document& reread = app.OpenDocument(juce::File(a.string()), false);
    EXPECT_EQ(reread.GetObjectName(reread.GetSpreads().front()), L"Unsaved");
}

TEST(Responders, APlugInResponderIsMadePerSignalThroughTheFactoryList)
{
    FactoryNode* list = nullptr;
    // Fills the list, so it has to come before the list is handed to the session. Both are
    // declared ahead of the session and so outlive it.
    FactoryRegistration<RecordingResponder> registration(list, 0x5001);
    Session session;
    ScopedExecutionContext context(session);
    session.GetImplementations().RegisterList(7, list);
    session.GetApplication().GetResponders().AddImplementation(DocumentSignal::AfterNew, 0x5001);

    // Cleared just before the one operation whose signal is recorded.
    heard.clear();
    session.GetApplication().NewDocument(L"x");
    // "destroyed" is already there when NewDocument returns, so the responder lives for the one
    // signal only. The number is the value of AfterNew, 0xE0B, written in decimal as 3595.
    EXPECT_EQ(heard, (std::vector<std::string>{"responder " + std::to_string(0xE0B), "destroyed"}));
}

TEST(Application, SelectionBelongsToTheFrontDocument)
{
    Session session;
    ScopedExecutionContext context(session);
    Application& app = session.GetApplication();
    std::vector<std::size_t> sizes;
    app.AddSelectionListener([&](const UIDList& list) { sizes.push_back(list.size()); });
    // With no document open there is nothing to select in, so the call throws.
    EXPECT_THROW(app.SetSelection({1}), std::runtime_error);
    Document& a = app.NewDocument(L"a");
    const UID page = a.GetAllPages().front();
    app.SetSelection({page});
    EXPECT_EQ(app.GetSelection().database, &a);
    // A UID the document does not have is refused, and the listener is not told.
    EXPECT_THROW(app.SetSelection({9999}), std::runtime_error);
    app.NewDocument(L"b");
    EXPECT_TRUE(app.GetSelection().empty());
    EXPECT_EQ(app.GetFrontDocument()->GetName(), L"b");
    app.CloseDocument(*app.GetFrontDocument());
    EXPECT_EQ(app.GetFrontDocument(), &a);
    // One entry each for making a (0), selecting its page (1), making b (0) and closing b (0). The
    // two refused calls add none, and a comes back to the front with nothing selected.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 1, 0, 0}));
}

TEST(Application, TextSelectionTakesThePlaceOfSelectedItems)
{
    Session session;
    ScopedExecutionContext context(session);
    Application& app = session.GetApplication();
    Document& doc = app.NewDocument(L"t");
    const UID spread = doc.GetSpreads().front();
    const UID frame =
        TextStories::CreateTextFrame(doc, spread, doc.GetLayers().front(), {0, 0, 100, 100}, u"abc");
    const UID graphic =
        doc.CreateFrame(spread, doc.GetLayers().front(), {0, 0, 10, 10}, FrameContent::Graphic);
    int notices = 0;
    // Added after the document was made, so the notice for the new document is not counted.
    app.AddSelectionListener([&](const UIDList&) { ++notices; });

    app.SetSelection({graphic});
    app.SetTextSelection(frame, 1, 3);
    EXPECT_TRUE(app.GetSelection().empty());
    EXPECT_EQ(app.GetTextSelection(), (Application::TextSelection{frame, 1, 3}));
    // One notice for the graphic and one for the text selection; clearing the items on the way
    // sends none of its own.
    EXPECT_EQ(notices, 2);

    EXPECT_THROW(app.SetTextSelection(graphic, 0, 0), HostError) << "not a text frame";
    // "abc" has three characters, so a range may end at 3, as 1 to 3 does above. An end of 4 would
    // take in the end character.
    EXPECT_THROW(app.SetTextSelection(frame, 2, 4), HostError) << "past the end character";
    // The two refused calls leave the earlier text selection in place.
    EXPECT_EQ(app.GetTextSelection().frame, frame);

    // It works the other way round too: selecting an item drops the text selection, and
    // kInvalidUID stands for none.
    app.SetSelection({graphic});
    EXPECT_EQ(app.GetTextSelection().frame, kInvalidUID);
    // An empty range is accepted. It gives the document a text selection to lose when another one
    // comes to the front.
    app.SetTextSelection(frame, 0, 0);
    app.NewDocument(L"other");
    EXPECT_EQ(app.GetTextSelection().frame, kInvalidUID) << "a new front document has nothing selected";
}
