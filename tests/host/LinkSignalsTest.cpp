// The host's link signals: the links-changed signal after placing, relinking, updating and
// embedding, with the links and their database; the Links panel's selection; the page name
// under a point.
#include "host/kernel/LinkSignals.h"
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/LinksPanel.h"
#include "host/kernel/Session.h"
#include "host/model/Links.h"
#include "host/model/Pages.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace host;

namespace
{
// Checks which link changes the host announces and what a listener can read while a signal is
// being sent. The fixture registers one recorder for every signal in kAll; each delivery reads
// host::LinkSignals::Current() and adds a Heard record, so a test makes a change through Links and
// then compares heard_. Placing a picture is itself announced, so tests that place one as
// preparation empty heard_ before the step they check. The last two tests use the same two-page
// document for the Links panel's selection and for page names.
struct Heard
{
    ServiceID signal = 0;
    Database* database = nullptr;
    std::vector<UID> links;
};

class LinkSignals : public testing::Test
{
protected:
    LinkSignals()
    {
        // Inside the fixture the plain name LinkSignals means the fixture class, so the host's is
        // written with its namespace.
        for (ServiceID id : host::LinkSignals::kAll)
            app().GetResponders().Add(
                static_cast<DocumentSignal>(id),
                [this](const SignalData& data)
                {
                    // Current() is null when no link signal is being sent, so it has to be read
                    // here and its contents kept for later comparison. ASSERT_NE leaves only this
                    // lambda: a null adds no record and the test body runs on.
                    const auto* links = host::LinkSignals::Current();
                    ASSERT_NE(links, nullptr);
                    heard_.push_back({static_cast<ServiceID>(data.signal), links->database, links->links});
                });
        layer_ = doc_.GetLayers()[0];
        spread_ = doc_.GetSpreads()[0];
        frame_ = doc_.CreateFrame(spread_, layer_, {20, 20, 80, 80}, FrameContent::Unassigned);
    }

    Application& app() { return session_.GetApplication(); }
    juce::File Png(const std::string& name, int size)
    {
        return juce::File(
            WritePngFile(juce::Image(juce::Image::RGB, size, size, true), folder_ / name).string());
    }
    juce::File FileIn(const std::string& name) const { return juce::File((folder_ / name).string()); }
    // The frame must already hold a linked graphic, since front() on an empty list is undefined.
    UID LinkOf(UID frame) { return Links::GetLinks(doc_, Links::GetGraphic(doc_, frame)).front(); }

    TempFolder folder_;
    Session session_;
    ScopedExecutionContext context_{session_};
    // Members are initialised in the order declared: app() needs session_, and the constructor
    // body then needs doc_ for the layer and the spread.
    Document& doc_ = app().NewDocument(L"links", 2);
    UID layer_ = 0, spread_ = 0, frame_ = 0;
    std::vector<Heard> heard_;
};
} // namespace

TEST_F(LinkSignals, EveryChangeOfLinksIsHeardOnceWithItsLinksAndDatabase)
{
    const juce::File first = Png("first.png", 4);
    const juce::File second = Png("second.png", 6);
    struct Case
    {
        const char* what;
        std::function<UID()> change; // the link the signal must name
    };
    // The cases run in this order on one frame, each building on the last: relink needs the placed
    // picture, and update rewrites second.png, which the link names only after relink.
    const Case cases[] = {
        {"place",
         [&]
         {
             Links::PlaceFile(doc_, frame_, first);
             return LinkOf(frame_);
         }},
        {"relink", [&] { return Links::Relink(doc_, LinkOf(frame_), Links::FileToURI(second)); }},
        {"update",
         [&]
         {
             // The file changes under the link: bigger, so its stamp differs.
             Png("second.png", 40);
             EXPECT_EQ(Links::UpdateLinks(doc_, {LinkOf(frame_)}), 0);
             return LinkOf(frame_);
         }},
        {"embed",
         [&]
         {
             Links::Embed(doc_, LinkOf(frame_));
             return LinkOf(frame_);
         }},
    };
    for (const Case& c : cases)
    {
        heard_.clear();
        // The link is looked up after the change, so the expected UID is the one the frame has
        // once the change is done.
        const UID link = c.change();
        ASSERT_EQ(heard_.size(), 1u) << c.what;
        EXPECT_EQ(heard_[0].signal, 0x8C1Cu) << c.what;
        EXPECT_EQ(heard_[0].database, &doc_) << c.what;
        EXPECT_EQ(heard_[0].links, std::vector<UID>{link}) << c.what;
    }
}

TEST_F(LinkSignals, AFailedChangeAndADocumentOutsideTheApplicationSendNothing)
{
    const juce::File picture = Png("p.png", 4);
    Links::PlaceFile(doc_, frame_, picture);
    heard_.clear();
    // The two failures are reported differently: Relink throws for a missing file, while
    // UpdateLinks returns a value other than 0.
    EXPECT_THROW(Links::Relink(doc_, LinkOf(frame_), Links::FileToURI(FileIn("gone.png"))), HostError);
    picture.deleteFile();
    EXPECT_NE(Links::UpdateLinks(doc_, {LinkOf(frame_)}), 0);
    EXPECT_TRUE(heard_.empty());

    // Built directly and not through NewDocument, so it needs its own layer and spread before it
    // can take a frame.
    Document loose(L"loose");
    loose.CreateLayer(L"Layer");
    const UID spread = loose.CreateSpread();
    const UID frame =
        loose.CreateFrame(spread, loose.GetLayers()[0], {0, 0, 10, 10}, FrameContent::Unassigned);
    Links::PlaceFile(loose, frame, Png("q.png", 4));
    EXPECT_TRUE(heard_.empty()) << "a document no application has open has no responders";
}

TEST_F(LinkSignals, AnyOfTheSixteenCanBeSentAndTheRefusalOfARelinkIsExplained)
{
    Links::PlaceFile(doc_, frame_, Png("p.png", 4));
    heard_.clear();
    // 77 is passed along with a real link to show that the list reaches the responder as given, in
    // the same order.
    host::LinkSignals::Send(app(), 0x8C0A, doc_, {LinkOf(frame_), 77});
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].signal, 0x8C0Au);
    EXPECT_EQ(heard_[0].links, (std::vector<UID>{LinkOf(frame_), 77}));
    EXPECT_TRUE(host::LinkSignals::IsLinkSignal(0x8C29));
    // 0x8C1B lies between 0x8C0A and 0x8C1C, which are both link signals, so membership cannot be
    // decided by a first and a last number.
    EXPECT_FALSE(host::LinkSignals::IsLinkSignal(0x8C1B));

    const juce::File text = FileIn("notes.bin");
    text.replaceWithText("not an image");
    EXPECT_EQ(Links::RelinkRefusal(doc_, LinkOf(frame_), Links::FileToURI(text)),
              "The host cannot import files of this type.");
    EXPECT_EQ(Links::RelinkRefusal(doc_, LinkOf(frame_), Links::FileToURI(FileIn("none.png"))),
              "The file does not exist.");
    // An empty text means the relink would be accepted. Asking changes nothing, so the same link
    // serves all three questions.
    EXPECT_EQ(Links::RelinkRefusal(doc_, LinkOf(frame_), Links::FileToURI(Png("ok.png", 2))), "");
}

TEST_F(LinkSignals, TheLinksPanelSelectionBelongsToAnOpenDocument)
{
    Links::PlaceFile(doc_, frame_, Png("p.png", 4));
    LinksPanel::SetSelection(app(), doc_, {LinkOf(frame_)});
    EXPECT_EQ(LinksPanel::GetSelection(app()).database, &doc_);
    EXPECT_EQ(LinksPanel::GetSelection(app()).uids, std::vector<UID>{LinkOf(frame_)});
    EXPECT_EQ(host::LinkSignals::Current(), nullptr) << "no link signal is being sent";
    // A UID the document does not have is refused with an exception and not dropped from the list.
    EXPECT_THROW(LinksPanel::SetSelection(app(), doc_, {999999}), HostError);
    app().CloseDocument(doc_);
    EXPECT_TRUE(LinksPanel::GetSelection(app()).empty());
    EXPECT_EQ(LinksPanel::GetSelection(app()).database, nullptr);
}

TEST_F(LinkSignals, ThePageNameUnderAPoint)
{
    const UID second = doc_.GetSpreads()[1];
    // The section adds its prefix without restarting the count: the document's second page becomes
    // "A-" and 2, "A-2".
    Pages::SetSection(doc_, doc_.GetPages(second)[0], L"A-", false);
    EXPECT_EQ(Pages::GetPageNameAt(doc_, spread_, {50, 50}), L"1");
    // The same point gives another page on another spread, so points are measured within the
    // spread passed in.
    EXPECT_EQ(Pages::GetPageNameAt(doc_, second, {50, 50}), L"A-2");
    EXPECT_EQ(Pages::GetPageNameAt(doc_, spread_, {-500, -500}), L"") << "the pasteboard has no page";
}
