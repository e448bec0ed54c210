// Updating placed assets: the scopes and image types of the dialog, one lookup per binary,
// embedded frames losing their binding, entities not edited here left alone, relinks the host
// refuses, and the session's observer switch around the work.
#include "tests/ui/images/ImagesFixture.h"

#include "common/TextConversions.h"
#include "session/api/ITarvoSessionData.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TempFolder.h"
#include "tools/content-server/WireRecord.h"
#include "ui/images/TarvoDAMImageUpdater.h"
#include "ui/images/TarvoDAMUpdateDlg.h"

#include "host/kernel/LinksPanel.h"
#include "host/model/Links.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace
{
// Answer queues what the dialog does, Run updates with a file source that reads files_ and counts
// into lookups_, and LinkedPath tells what a frame shows afterwards. Tests fill files_ by binary
// id, and each Run needs an answer queued before it.
class UpdatePlacedImages : public ImagesFixture
{
protected:
    // The dialog is confirmed after pressing the radio buttons named.
    void Answer(std::vector<std::string> radios = {})
    {
        UI().QueueDialogAnswer(
            [radios](juce::Component& dialog)
            {
                // An id that matches no child is passed over silently, so a mistyped name leaves
                // the dialog's defaults in place.
                for (const std::string& id : radios)
                    for (juce::Component* child : dialog.getChildren())
                        if (child->getComponentID() == juce::String(id))
                            dynamic_cast<juce::Button*>(child)->setToggleState(true,
                                                                               juce::sendNotificationSync);
                // Calls the dialog's listener method directly, so OK is handled before the lambda
                // returns; JUCE's triggerClick would only post the click.
                for (juce::Component* child : dialog.getChildren())
                    if (child->getComponentID() == "ok")
                        dynamic_cast<juce::Button::Listener&>(dialog).buttonClicked(
                            dynamic_cast<juce::Button*>(child));
                return 0;
            });
    }
    void Run()
    {
        TarvoDAMImageUpdater updater(document_.GetUIDRef());
        updater.SetBinaryFileSource(
            [this](KivraDocument&, int32_t id)
            {
                // Counted before the throw below, so a lookup that fails is in the map too.
                ++lookups_[id];
                // Despite its name, the flag is true when the observer was suspended during the
                // last lookup.
                observerOnDuringWork_ = tarvo_.Data().IsObserverSuspended();
                if (throwOnLookup_)
                    throw std::runtime_error("injected");
                const auto file = files_.find(id);
                return file != files_.end() ? std::wstring(file->second.getFullPathName().toWideCharPointer())
                                            : std::wstring();
            });
        updater.Run();
    }
    std::wstring LinkedPath(const KivraPageItem& frame)
    {
        // There is no check for a frame without a link, so ask only about frames that still have
        // one: at(0) throws on an empty list.
        const auto links = host::Links::GetLinks(Doc(), host::Links::GetGraphic(Doc(), frame.GetUID()));
        return host::Links::URIToFile(
                   host::Links::GetURI(Doc(), host::Links::GetResource(Doc(), links.at(0))))
            .getFullPathName()
            .toWideCharPointer();
    }
    // The pointer belongs to a temporary juce::String that lives just long enough for the returned
    // std::wstring to copy from it.
    static std::wstring PathOf(const juce::File& file) { return file.getFullPathName().toWideCharPointer(); }

    std::map<int32_t, juce::File> files_;
    std::map<int32_t, int> lookups_;
    bool throwOnLookup_ = false;
    bool observerOnDuringWork_ = false;
};
} // namespace

TEST_F(UpdatePlacedImages, TenFramesOfOneBinaryAreOneLookupAndTenRelinks)
{
    const juce::File old = Png("old.png");
    files_[5001] = Png("current.png", 12);
    std::vector<KivraPageItem> frames;
    // Frames alternate between two pages, so one lookup has to serve frames that do not lie
    // together.
    for (int i = 0; i < 10; ++i)
        frames.push_back(Frame(i % 2, old, 5001));
    Answer();
    Run();
    // Comparing the whole map shows both that 5001 was asked for once and that no other id was.
    EXPECT_EQ(lookups_, (std::map<int32_t, int>{{5001, 1}}));
    for (const KivraPageItem& frame : frames)
        EXPECT_EQ(LinkedPath(frame), PathOf(files_[5001]));
    EXPECT_TRUE(observerOnDuringWork_);
    EXPECT_FALSE(tarvo_.Data().IsObserverSuspended()) << "the switch is off again";
}

TEST_F(UpdatePlacedImages, TenFramesOfOneBinaryFetchItsFileFromTheServerOnce)
{
    // The document's own download: the server's exchange file lands beside the document.
    const std::filesystem::path pages = folder_ / "pages";
    std::filesystem::create_directories(pages);
    App().SaveDocumentAs(Doc(), juce::File((pages / "images.indd").string()));
    const juce::File old = Png("old.png");
    std::vector<KivraPageItem> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(Frame(i % 2, old, 5001));
    Answer();
    // No file source is set, unlike in Run, so the updater fetches the file itself and its
    // requests can be counted on the server.
    TarvoDAMImageUpdater(document_.GetUIDRef()).Run();

    const auto asked = RequestsOf(SCGetBinaryInterchange::kCode);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(wire::Get(asked[0].params, SCGetBinaryInterchange::BinaryId), 5001);
    const juce::File fetched((pages / "portada.png").string());
    EXPECT_TRUE(fetched.existsAsFile());
    for (const KivraPageItem& frame : frames)
        EXPECT_EQ(LinkedPath(frame), PathOf(fetched));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(UpdatePlacedImages, EpsImagesOnlyLeavesOtherLinksAlone)
{
    const juce::File eps = File("old.eps");
    // Enough of an EPS for the host to place: the header names the format and the box gives 72 by
    // 36 points.
    eps.replaceWithText("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\nshowpage\n");
    const juce::File newEps = File("new.eps");
    newEps.replaceWithText("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 36 36\nshowpage\n");
    files_[5001] = newEps;
    files_[5002] = Png("new.png");
    KivraPageItem epsFrame = Frame(0, eps, 5001);
    KivraPageItem pngFrame = Frame(0, Png("old.png"), 5002);
    Answer({"epsImages"});
    Run();
    EXPECT_EQ(LinkedPath(epsFrame), PathOf(newEps));
    EXPECT_EQ(LinkedPath(pngFrame), PathOf(File("old.png")));
    EXPECT_EQ(pngFrame.GetBinaryId(), 5002);
    // A frame of the wrong image type is left out before the lookup. count is used because
    // operator[] would add the id it asks about.
    EXPECT_EQ(lookups_.count(5002), 0u);
}

TEST_F(UpdatePlacedImages, AnEmbeddedFrameLosesItsBinding)
{
    KivraPageItem frame = Frame(0, Png("old.png"), 5001);
    host::Links::Embed(Doc(),
                       host::Links::GetLinks(Doc(), host::Links::GetGraphic(Doc(), frame.GetUID()))[0]);
    files_[5001] = Png("new.png");
    // The frame showed a PNG and the dialog is limited to EPS, yet its id goes to 0 without a
    // lookup: an embedded frame is unbound even when its image type is not the one chosen.
    Answer({"epsImages"});
    Run();
    EXPECT_EQ(frame.GetBinaryId(), 0);
    EXPECT_TRUE(lookups_.empty());
}

TEST_F(UpdatePlacedImages, AFrameOfAnEntityNotEditedInAWritableDocumentIsLeft)
{
    AddEI(301, 1, false);
    AddEI(302, 1, true);
    // Both frames have a newer file waiting, so what sets them apart is whether their entity is
    // edited here.
    KivraPageItem untouched = Frame(0, Png("a.png"), 5001, 301);
    KivraPageItem edited = Frame(0, Png("b.png"), 5002, 302);
    files_[5001] = Png("new-a.png");
    files_[5002] = Png("new-b.png");
    Answer();
    Run();
    EXPECT_EQ(LinkedPath(untouched), PathOf(File("a.png")));
    EXPECT_EQ(LinkedPath(edited), PathOf(files_[5002]));

    // In a read-only copy the same frame is updated.
    document_.SetReadOnly(true);
    // The first run used up its answer, so another is queued. Entity 301 is still not edited; that
    // holds its frame back only while the document is writable.
    Answer();
    Run();
    EXPECT_EQ(LinkedPath(untouched), PathOf(files_[5001]));
}

TEST_F(UpdatePlacedImages, ARefusedRelinkIsReportedWithTheHostsReasonAndTheRunGoesOn)
{
    const juce::File notAnImage = File("asset.bin");
    notAnImage.replaceWithText("not an image");
    files_[5001] = notAnImage;
    files_[5002] = Png("new.png");
    KivraPageItem refused = Frame(0, Png("a.png"), 5001);
    KivraPageItem next = Frame(1, Png("b.png"), 5002);
    Answer();
    Run();
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"Error placing: " + PathOf(notAnImage) +
                                                  L"\nThe host cannot import files of this type."});
    EXPECT_EQ(UI().GetRecorded("alert").at(0).title, L"Tarvo");
    // A refused relink leaves the old picture in place, and the other frame is still updated.
    EXPECT_EQ(LinkedPath(refused), PathOf(File("a.png")));
    EXPECT_EQ(LinkedPath(next), PathOf(files_[5002]));
}

TEST_F(UpdatePlacedImages, TheScopesTakeTheSelectionOrTheLinksPanel)
{
    KivraPageItem first = Frame(0, Png("a.png"), 5001);
    KivraPageItem second = Frame(1, Png("b.png"), 5002);
    files_[5001] = Png("new-a.png");
    files_[5002] = Png("new-b.png");

    App().SetSelection({second.GetUID()});
    Answer({"selectedItems"});
    Run();
    EXPECT_EQ(LinkedPath(first), PathOf(File("a.png")));
    EXPECT_EQ(LinkedPath(second), PathOf(files_[5002]));

    const auto firstLinks = host::Links::GetLinks(Doc(), host::Links::GetGraphic(Doc(), first.GetUID()));
    // The layout selection is still the second frame, so the first one being updated shows that
    // the panel's selection is used.
    host::LinksPanel::SetSelection(App(), Doc(), firstLinks);
    Answer({"linksPanelSelection"});
    Run();
    EXPECT_EQ(LinkedPath(first), PathOf(files_[5001]));
}

TEST_F(UpdatePlacedImages, AnExceptionStillTurnsTheSwitchOffAndCancelNeverTouchesIt)
{
    Frame(0, Png("a.png"), 5001);
    throwOnLookup_ = true;
    Answer();
    // The exception has to pass through Run to the caller, and the switch must be off again by the
    // time it arrives.
    EXPECT_THROW(Run(), std::runtime_error);
    EXPECT_TRUE(observerOnDuringWork_);
    EXPECT_FALSE(tarvo_.Data().IsObserverSuspended());

    // Starting with the switch on makes the difference visible: a run that turned it on and then
    // off would leave it off.
    tarvo_.Data().SetObserverSuspended(true);
    UI().QueueDialogAnswer(0);
    Run();
    EXPECT_TRUE(tarvo_.Data().IsObserverSuspended()) << "cancelled: the switch is as it was";
    EXPECT_EQ(lookups_.size(), 1u);
}

// The server's file of a binary that no frame can show (the host refuses it) does not stay in the
// document's folder.
TEST_F(UpdatePlacedImages, AFetchedFileNoFrameCanBeRelinkedToDoesNotStayBehind)
{
    const std::filesystem::path pages = folder_ / "pages";
    std::filesystem::create_directories(pages);
    App().SaveDocumentAs(Doc(), juce::File((pages / "images.indd").string()));
    // Kept outside pages, so nota.bin can get there only through the updater's own download.
    WriteWholeFile(folder_ / "served.bin", "not an image");
    ScriptedReply reply;
    reply.data = WireItem::Array({WireItem::AttachedFile(folder_ / "served.bin", L"nota.bin", "")});
    StandInServer().ScriptReply(SCGetBinaryInterchange::kCode, reply);
    KivraPageItem frame = Frame(0, Png("a.png"), 5001);
    Answer();
    TarvoDAMImageUpdater(document_.GetUIDRef()).Run();
    StandInServer().ClearScript(SCGetBinaryInterchange::kCode);

    EXPECT_EQ(CountRequests(SCGetBinaryInterchange::kCode), 1);
    ASSERT_EQ(Alerts().size(), 1u);
    // The path in the message shows that the file was taken from the pages folder when the host
    // refused it; the listing below shows that it is gone afterwards.
    EXPECT_NE(Alerts()[0].find(L"Error placing: " + PathToWide(pages / "nota.bin")), std::wstring::npos);
    EXPECT_EQ(LinkedPath(frame), PathOf(File("a.png")));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(pages))
        left.push_back(entry.path().filename().string());
    // Comparing the complete listing also catches leftovers under another name.
    EXPECT_EQ(left, std::vector<std::string>{"images.indd"});
}
