// The virtual-path import palette: when Import is offered, how the selection's paths and tags
// are shown and written, and the import itself: files downloaded beside the document and placed,
// a server name that would leave the folder, a file the host cannot place, and the question
// when nothing is selected.
#include "tests/ui/images/ImagesFixture.h"

#include "plugin/views/TarvoImportPalette.h"
#include "soap/Commands/SCDownloadVirtualPath.h"
#include "tests/support/Pump.h"
#include "tests/ui/views/DialogAnswers.h"

#include "host/model/Links.h"

#include <gtest/gtest.h>

namespace
{
// Each test starts with a document of CE 1, saved in a pages folder of its own, and a palette that
// has finished its set-up. Select pushes a selection into the palette by hand, the import runs
// within the call, and LinkedPath and InDocumentFolder turn the outcome into two paths that
// compare as strings.
class ImportPalette : public ImagesFixture
{
protected:
    ImportPalette()
    {
        document_.SetCEId(1);
        palette_.setSize(260, 220);
        palette_.PostInit();
        // The server's virtual path 1 holds fotos/photo.png.
        const auto virtualFolder = folder_ / "fixture" / "virtual" / "1" / "fotos";
        std::filesystem::create_directories(virtualFolder);
        // Png leaves its file directly in folder_, and only a copy goes under virtual/1. The
        // scripted reply of a later test attaches the flat file, so it must stay there.
        Png("fotos-photo.png", 10).copyFileTo(juce::File((virtualFolder / "photo.png").string()));
        Model().Store().Add(folder_ / "fixture");
        documentFolder_ = folder_ / "pages";
        std::filesystem::create_directories(documentFolder_);
        // Files are downloaded beside the document, so it has to be saved first. Because pages
        // lies below folder_, a file that lands one level too high can be noticed.
        App().SaveDocumentAs(Doc(), juce::File((documentFolder_ / "images.indd").string()));
    }

    TarvoImportComponent& Component() { return palette_.GetComponent(); }
    void Select(const std::vector<KivraPageItem>& frames)
    {
        std::vector<host::UID> uids;
        for (const KivraPageItem& frame : frames)
            uids.push_back(frame.GetUID());
        App().SetSelection(uids);
        // The palette is told directly, after the host's selection is set, so no test depends on
        // an observer passing the change on.
        Component().UpdateFromSelection(document_.GetUIDRef());
    }
    // The frame starts without a picture, so a link found on it later can only come from the
    // import. It is not selected here.
    KivraPageItem VirtualFrame(int32_t pathId, const std::wstring& tag)
    {
        KivraPageItem frame = Frame(0, juce::File());
        frame.SetVirtualPathId(pathId);
        frame.SetRelativeVirtualPath(tag);
        return frame;
    }
    std::wstring LinkedPath(const KivraPageItem& frame)
    {
        const host::UID graphic = host::Links::GetGraphic(Doc(), frame.GetUID());
        // A frame that shows nothing has no link to follow; the empty string lets a test assert
        // that nothing was placed.
        if (graphic == host::kInvalidUID)
            return {};
        const auto links = host::Links::GetLinks(Doc(), graphic);
        return host::Links::URIToFile(
                   host::Links::GetURI(Doc(), host::Links::GetResource(Doc(), links.at(0))))
            .getFullPathName()
            .toWideCharPointer();
    }
    std::wstring InDocumentFolder(const std::string& name)
    {
        return juce::File((documentFolder_ / name).string()).getFullPathName().toWideCharPointer();
    }

    TarvoImportPalette palette_;
    std::filesystem::path documentFolder_;
};
} // namespace

TEST_F(ImportPalette, ImportIsOfferedOnlyForServerDocumentsOfKindOneOrThree)
{
    host::Document& plain = App().NewDocument(L"plain", 1);
    struct Case
    {
        int32_t docId;
        int32_t kind;
        bool enabled;
    };
    // An id of 0 blocks the import even with kind 1, and id 900 is not enough with kind 9. All
    // rounds write to the same document, so each sets both values.
    for (const Case c : {Case{0, 1, false}, Case{900, 9, false}, Case{900, 1, true}, Case{900, 3, true}})
    {
        KivraDocument handle(&plain, host::Database::kRootUID);
        handle.SetDocId(c.docId);
        handle.SetDocKind(c.kind);
        Component().UpdateFromSelection({&plain, host::Database::kRootUID});
        EXPECT_EQ(Component().GetImportButton().isEnabled(), c.enabled) << c.docId << " kind " << c.kind;
    }
    // The last round left the button enabled, so an empty reference has to switch it off, not just
    // leave it alone.
    Component().UpdateFromSelection({});
    EXPECT_FALSE(Component().GetImportButton().isEnabled());
}

TEST_F(ImportPalette, MixedFramesShowMultipleValuesAndAChoiceWritesEverySelectedRecord)
{
    KivraPageItem first = VirtualFrame(1, L"a.png");
    KivraPageItem second = VirtualFrame(2, L"b.png");
    KivraPageItem other = VirtualFrame(1, L"c.png");
    Select({first, second});
    EXPECT_EQ(Component().GetPathCombo().getNumItems(), 2) << "the CE's virtual paths";
    // The frames have path ids 1 and 2, so no item fits both. Id 0 is JUCE's answer for no
    // selection, and the combo then shows its placeholder text.
    EXPECT_EQ(Component().GetPathCombo().getSelectedId(), 0);
    EXPECT_EQ(Component().GetPathCombo().getTextWhenNothingSelected(), "(multiple values)");
    EXPECT_EQ(Component().GetTagEditor().getText(), "(multiple values)");

    Component().GetPathCombo().setSelectedId(2, juce::sendNotificationSync);
    // The editor tells its listeners of a change from the message loop.
    Component().GetTagEditor().setText("fotos/photo.png", true);
    // The wait ends once the first frame has the tag. The second is checked without another wait,
    // so both must be written in one go.
    PumpUntil([&] { return first.GetRelativeVirtualPath() == L"fotos/photo.png"; });
    EXPECT_EQ(first.GetVirtualPathId(), 2);
    EXPECT_EQ(second.GetVirtualPathId(), 2);
    EXPECT_EQ(first.GetRelativeVirtualPath(), L"fotos/photo.png");
    EXPECT_EQ(second.GetRelativeVirtualPath(), L"fotos/photo.png");
    EXPECT_EQ(other.GetVirtualPathId(), 1) << "not selected";

    Select({first});
    EXPECT_EQ(Component().GetPathCombo().getSelectedId(), 2);
    EXPECT_EQ(Component().GetTagEditor().getText(), "fotos/photo.png");
}

TEST_F(ImportPalette, ImportDownloadsBesideTheDocumentAndPlaces)
{
    KivraPageItem frame = VirtualFrame(1, L"fotos/photo.png");
    // Path id 0 and an empty tag name no server file. This frame is selected too, yet it must stay
    // empty and cause no request, which is why two frames give a count of one.
    KivraPageItem without = VirtualFrame(0, L"");
    Select({frame, without});
    Component().ImportVirtualPaths();
    EXPECT_EQ(LinkedPath(frame), InDocumentFolder("photo.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(documentFolder_ / "photo.png"));
    EXPECT_EQ(LinkedPath(without), L"");
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"Import complete."});
    EXPECT_EQ(CountRequests(SCDownloadVirtualPath::kCode), 1);
}

TEST_F(ImportPalette, AServerNameLeavingTheFolderStaysInItAsOneName)
{
    KivraPageItem frame = VirtualFrame(1, L"fotos/photo.png");
    ScriptedReply reply;
    // The picture itself is good and only its name is odd. Joined to pages as it stands, ../x.png
    // would be folder_/x.png; with the slash turned into an underscore it is the single name
    // .._x.png inside pages.
    reply.data = WireItem::Array({WireItem::AttachedFile(folder_ / "fotos-photo.png", L"../x.png", "")});
    StandInServer().ScriptReply(SCDownloadVirtualPath::kCode, reply);
    Select({frame});
    Component().ImportVirtualPaths();
    StandInServer().ClearScript(SCDownloadVirtualPath::kCode);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.png")) << "nothing is written outside";
    EXPECT_EQ(LinkedPath(frame), InDocumentFolder(".._x.png"));
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"Import complete."});
}

TEST_F(ImportPalette, AFrameThatCannotTakeItsFileIsReportedAndTheOthersFollow)
{
    const auto virtualFolder = folder_ / "fixture2" / "virtual" / "1";
    std::filesystem::create_directories(virtualFolder);
    juce::File((virtualFolder / "notes.bin").string()).replaceWithText("not an image");
    Model().Store().Add(folder_ / "fixture2");
    KivraPageItem refused = VirtualFrame(1, L"notes.bin");
    KivraPageItem placed = VirtualFrame(1, L"fotos/photo.png");
    Select({refused, placed});
    std::wstring reported;
    // Has to be set up before the import, since the error appears while ImportVirtualPaths is
    // still running.
    CatchErrorDialog(UI(), reported);
    Component().ImportVirtualPaths();
    EXPECT_NE(reported.find(L"Placing: " + InDocumentFolder("notes.bin")), std::wstring::npos) << reported;
    EXPECT_EQ(LinkedPath(placed), InDocumentFolder("photo.png"));
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"Import complete."});
}

TEST_F(ImportPalette, WithNothingSelectedItAsksOnceAndNoImportsNothing)
{
    VirtualFrame(1, L"fotos/photo.png");
    Select({});
    // Answer 2 is No and 1 is Yes. Each is queued before the call that asks, because the question
    // is answered inside it.
    UI().QueueAlertAnswer(2);
    Component().ImportVirtualPaths();
    EXPECT_EQ(Alerts(),
              std::vector<std::wstring>{L"Do you want to import all virtual path to the active document?"});
    EXPECT_EQ(CountRequests(SCDownloadVirtualPath::kCode), 0);

    UI().QueueAlertAnswer(1);
    Component().ImportVirtualPaths();
    EXPECT_EQ(CountRequests(SCDownloadVirtualPath::kCode), 1) << "Yes takes every frame of the document";
    EXPECT_EQ(Alerts().back(), L"Import complete.");
}
