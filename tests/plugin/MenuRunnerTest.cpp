// The Tarvo menu in tarvo-host as a user meets it: the companion application checks pages out of
// the stand-in server, the script waits for the document, reads the menus and picks their items;
// the styles of a server document updated from the menu; the diagnostic and the host's document
// utility; what the user sees is the host's output (menus, alerts), the files left behind and
// what the server received.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/model/LayoutIds.h"
#include "host/model/PageItems.h"
#include "host/text/TextStories.h"

#include "soap/Commands/SCCheckDeletedObjects.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCDownloadDocStyles.h"
#include "tools/content-server/WireRecord.h"

#include <algorithm>

namespace
{
bool Has(const std::string& output, const std::string& line)
{
    return output.find(line + "\n") != std::string::npos;
}

int Count(int32_t code)
{
    const auto requests = StandInServer().Requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [code](const RecordedRequest& r)
                                          { return r.commandType == code; }));
}
} // namespace

TEST_F(CompanionWithRunner, TheTarvoMenuChecksTheWorkingCopyIn)
{
    ServeDemoFixture();
    auto host = StartHost("waitfor document 60\n"
                          "menus\n"
                          "menu Tarvo:Check Out Selection:Layout\n"
                          "menu Tarvo:Entities:Check Deleted EIs\n"
                          "menu Tarvo:Check In:Layout and Content\n"
                          "menus\n"
                          "quit\n");
    const ProgramResult checkout =
        Companion({"RetirarPagina", "--layout", "--content", "--page", "1001", "--page", "1002"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult end = host->Finish(false);
    ASSERT_EQ(end.status, 0) << end.out << end.err;

    // The working copy's menu: its check-ins open, the tag marks shown, no local login online.
    const std::string& out = end.out;
    const auto second = out.rfind("Layout:Insert Pages... [");
    ASSERT_NE(second, std::string::npos) << out;
    const std::string before = out.substr(0, second), after = out.substr(second);
    EXPECT_TRUE(Has(before, "Tarvo:Check In:Layout and Content [enabled]")) << out;
    EXPECT_TRUE(Has(before, "Tarvo:Undo Check Out [enabled]")) << out;
    EXPECT_TRUE(Has(before, "Tarvo:Tags:Tag Marks [enabled] Hide Tag Marks")) << out;
    EXPECT_TRUE(Has(before, "Tarvo:View:Page Frames [enabled, checked]")) << out;
    EXPECT_TRUE(Has(before, "Tarvo:Local Login... [disabled]")) << out;
    EXPECT_TRUE(Has(before, "Tarvo:Tags:Commit Tags [enabled]")) << out;
    // Nothing selected to check out.
    EXPECT_TRUE(Has(out, "alert: Tarvo: You must select some items to checkout.")) << out;
    // The check-in closed the working copy: what needs a layout document is off.
    EXPECT_TRUE(Has(after, "Tarvo:Tags:Commit Tags [disabled]")) << out;
    EXPECT_TRUE(Has(after, "Tarvo:Entities:Create EI from Selection [disabled]")) << out;
    EXPECT_TRUE(Has(after, "Layout:Insert Pages... [disabled]")) << out;

    // The server was asked about the copy's entities (by the check-out, then by the menu), then
    // got the check-in.
    EXPECT_EQ(Count(SCCheckDeletedObjects::kCode), 2);
    std::vector<int32_t> asked;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCCheckDeletedObjects::kCode)
        {
            asked.clear();
            for (const WireItem& object : wire::Get(request.params, SCCheckDeletedObjects::Objects))
                asked.push_back(wire::Get(object, SDObject::ObjectId));
        }
    EXPECT_TRUE(std::find(asked.begin(), asked.end(), 2001) != asked.end());
    EXPECT_TRUE(std::find(asked.begin(), asked.end(), 2002) != asked.end());
    EXPECT_EQ(Count(SCCheckIn::kCode), 1);
    EXPECT_FALSE(Has(out, "alert: Tarvo Error")) << out;
}

// Tarvo:Styles:Update Document Styles on a layout document of the server: the styles document's
// file goes under the document's Paginas folder in place of the old one; when the server's file
// does not arrive, the old one is gone first and the user reads the error, not a success.
TEST_F(CompanionWithRunner, UpdateDocumentStylesTakesOnlyTheFileThatArrived)
{
    ServeDemoFixture();
    const auto file = home_ / "Diario.tdoc";
    {
        host::Document& doc = session_->GetApplication().NewDocument(L"Diario", 1);
        KivraDocument handle(&doc, host::Database::kRootUID);
        handle.SetDocId(100);
        handle.SetDocKind(kKivraDocLayout);
        handle.SaveRecord();
        session_->GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
        session_->GetApplication().CloseAll();
    }
    const std::string script =
        "open " + file.string() + "\nmenu Tarvo:Styles:Update Document Styles\nidle 1\nquit\n";
    const auto styles = home_ / "Tarvo-LOCAL" / "ana" / "Paginas" / "100" / "estilos-diario.indd";

    const ProgramResult updated = RunHostScript(script);
    ASSERT_EQ(updated.status, 0) << updated.out << updated.err;
    EXPECT_TRUE(Has(updated.out, "alert: Document styles: Document styles succesfully updated"))
        << updated.out;
    ASSERT_TRUE(std::filesystem::is_regular_file(styles)) << updated.out;

    // The answer names the styles file, but the attachment that comes is another one.
    WriteWholeFile(home_ / "other.indd", "not the styles");
    WireItem row = wire::New<SDDocStyle>();
    wire::Set(row, SDDocStyle::StylesDocumentId, 200);
    WireItem other = WireItem::AttachedFile(home_ / "other.indd", L"estilos-diario.indd", "");
    other.file.options = "otra.indd:0";
    wire::Put(row, SDDocStyle::File.kPosition, other);
    ScriptedReply missing;
    missing.data = WireItem::Array({WireItem::Array({row})});
    StandInServer().ScriptReply(SCDownloadDocStyles::kCode, missing);
    const ProgramResult failed = RunHostScript(script);
    StandInServer().ClearScript(SCDownloadDocStyles::kCode);
    ASSERT_EQ(failed.status, 0) << failed.out << failed.err;
    EXPECT_TRUE(Has(failed.out, "alert: Document styles: Error: styles document does not exists."))
        << failed.out;
    EXPECT_EQ(failed.out.find("succesfully"), std::string::npos) << failed.out;
    EXPECT_FALSE(std::filesystem::exists(styles)) << "the old styles went first";
}

// Commit Tags on a document whose tag the session will not register: the plug-in reports its error
// code, and the host's alert shows the text the plug-in's error-string service gives for it from
// string table 650. A commit the session takes ends with the plug-in's own message.
TEST_F(CompanionWithRunner, ARefusedTagCommitShowsThePlugInsErrorString)
{
    ServeDemoFixture();
    const auto file = MakeCheckedOutCopy(
        [](host::Document& doc)
        {
            KivraPageItem box(&doc, host::TextStories::CreateTextFrame(doc, doc.GetSpreads().front(),
                                                                       doc.GetLayers().front(),
                                                                       {40, 60, 300, 40}, u"Titular"));
            box.SetTagObjectType(6);
            box.SetTagObjectId(3001);
            box.SetTagIndex(1);
        });
    const struct
    {
        const char* session;
        const char* alert;
    } cases[] = {
        {"[Tags]\nRefuseRegistrations=3001\n", "alert: The tags could not be committed."},
        {"", "alert: The tags have been committed."},
    };
    for (const auto& c : cases)
    {
        home_.WriteSession("server", c.session);
        const ProgramResult run =
            RunHostScript("open " + file.string() + "\nmenu Tarvo:Tags:Commit Tags\nquit\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(Has(run.out, c.alert)) << run.out;
        EXPECT_EQ(run.out.find("alert: The operation failed"), std::string::npos) << run.out;
    }
}

// Tarvo:Diagnostics gives the selected frame the alternative text "hola noi" (source 0) as one
// undo step of the document, which the host's Edit:Undo takes back; with nothing selected it
// changes nothing. What the user sees: the Edit menu's Undo item and the saved copies.
TEST_F(CompanionWithRunner, DiagnosticsGivesTheSelectedFrameItsTextAsOneUndoStep)
{
    ServeDemoFixture();
    host::UID frame = host::kInvalidUID, other = host::kInvalidUID;
    const auto file = MakeCheckedOutCopy(
        [&](host::Document& doc)
        {
            frame = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(), {40, 60, 200, 120},
                                    host::FrameContent::Graphic);
            other = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(), {40, 300, 200, 120},
                                    host::FrameContent::Graphic);
            host::PageItems::SetAltText(doc, frame, L"Foto del puerto", 1);
            host::PageItems::SetAltText(doc, other, L"Mapa", 1);
        });
    const auto copy = [this](const std::string& name) { return (home_ / name).string(); };
    const ProgramResult run = RunHostScript("open " + file.string() +
                                            "\n"
                                            "menu Tarvo:Diagnostics\n"
                                            "menus\n"
                                            "savecopy " +
                                            copy("nothing.tdoc") + "\nselect " + std::to_string(frame) +
                                            "\nmenu Tarvo:Diagnostics\n"
                                            "menus\n"
                                            "savecopy " +
                                            copy("diagnosed.tdoc") +
                                            "\n"
                                            "menu Edit:Undo\n"
                                            "menus\n"
                                            "savecopy " +
                                            copy("undone.tdoc") + "\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // The Edit menu, read after each step.
    std::vector<std::string> undoItems;
    for (auto at = run.out.find("Edit:Undo ["); at != std::string::npos;
         at = run.out.find("Edit:Undo [", at + 1))
        undoItems.push_back(run.out.substr(at, run.out.find('\n', at) - at));
    EXPECT_EQ(undoItems,
              (std::vector<std::string>{"Edit:Undo [disabled]", "Edit:Undo [enabled] Undo Alt Text",
                                        "Edit:Undo [disabled]"}))
        << run.out;
    EXPECT_EQ(run.out.find("alert: "), std::string::npos) << run.out;

    struct Seen
    {
        std::wstring frameText, otherText;
        int frameSource = -1;
    };
    const auto seen = [&](const std::string& name)
    {
        host::Document& doc = session_->GetApplication().OpenDocument(juce::File(copy(name)), false);
        Seen s{host::PageItems::GetAltText(doc, frame), host::PageItems::GetAltText(doc, other),
               static_cast<int>(doc.Find(frame).getProperty(host::layout::altTextSource, -1))};
        session_->GetApplication().CloseAll();
        return s;
    };
    const Seen nothing = seen("nothing.tdoc"), diagnosed = seen("diagnosed.tdoc"),
               undone = seen("undone.tdoc");
    EXPECT_EQ(nothing.frameText, L"Foto del puerto");
    EXPECT_EQ(nothing.frameSource, 1);
    EXPECT_EQ(diagnosed.frameText, L"hola noi");
    EXPECT_EQ(diagnosed.frameSource, 0);
    EXPECT_EQ(diagnosed.otherText, L"Mapa") << "only the selected frame";
    EXPECT_EQ(undone.frameText, L"Foto del puerto");
    EXPECT_EQ(undone.frameSource, 1);
}

// Tarvo:Document:Document Utility has the host check the document's file: the user reads that it
// is sound and what it holds, and, after an edit, that the edit is not in the file yet. The file
// stays as it was.
TEST_F(CompanionWithRunner, TheDocumentUtilityChecksTheDocumentsFile)
{
    ServeDemoFixture();
    host::UID frame = host::kInvalidUID;
    const auto file = MakeCheckedOutCopy(
        [&](host::Document& doc)
        {
            frame = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(), {40, 60, 200, 120},
                                    host::FrameContent::Graphic);
        });
    const std::string before = ReadWholeFile(file);
    const ProgramResult run = RunHostScript("open " + file.string() +
                                            "\n"
                                            "menu Tarvo:Document:Document Utility\n"
                                            "name " +
                                            std::to_string(frame) +
                                            " Portada\n"
                                            "menu Tarvo:Document:Document Utility\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string sound = "alert: Check Document File: The file \"" + file.string() +
                              "\" of the document \"Trabajo\" is sound: ";
    const auto first = run.out.find(sound);
    ASSERT_NE(first, std::string::npos) << run.out;
    const auto second = run.out.find(sound, first + 1);
    ASSERT_NE(second, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(first, run.out.find('\n', first) - first).find("not in it yet"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.substr(second, run.out.find('\n', second) - second)
                  .find(" The changes made since it was last saved are not in it yet."),
              std::string::npos)
        << run.out;
    EXPECT_EQ(ReadWholeFile(file), before);
}
