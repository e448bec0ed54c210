// The link responder: of the sixteen link signals only "links changed" reaches the session's tag
// utilities, once per tagged frame in the order of the signal's links; untagged frames, links
// without a frame and other documents' signals are passed over.
#include "plugin/CusDtLnkLinkResponder.h"

#include "commonVrell/document/KivraPageItem.h"
#include "session/SessionTagUtils.h"
#include "session/TarvoSession.h"

#include "host/kernel/Session.h"
#include "host/model/Links.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Three graphic frames stand side by side, each holding the same placed picture. Frames 0 and 2
// are tagged and frame 1 is left bare, so a signal can name tagged and untagged links together.
// Signals sent through the host reach responder_, and the tests read the outcome back from the
// session's tag utilities.
class LinkResponder : public testing::Test
{
protected:
    LinkResponder()
    {
        tarvo_.Register(session_);
        const juce::File png(
            WritePngFile(juce::Image(juce::Image::RGB, 4, 4, true), folder_ / "p.png").string());
        for (int i = 0; i < 3; ++i)
        {
            const host::UID frame =
                doc_.CreateFrame(doc_.GetSpreads()[0], doc_.GetLayers()[0], {10.0 + 60 * i, 10, 50, 50},
                                 host::FrameContent::Graphic);
            host::Links::PlaceFile(doc_, frame, png);
            frames_.push_back(frame);
            links_.push_back(host::Links::GetLinks(doc_, host::Links::GetGraphic(doc_, frame)).front());
        }
        // The third argument differs per frame, so a report can be traced to its frame: links_[0]
        // gives {6, 101, 1} and links_[2] gives {6, 103, 4}. The responder is added only after
        // this, so signals sent while the frames are filled do not reach it.
        Tag(frames_[0], 101, 1);
        Tag(frames_[2], 103, 4);
        // The responder hears every link signal, as its provider asks the host.
        for (host::ServiceID id : host::LinkSignals::kAll)
            session_.GetApplication().GetResponders().Add(static_cast<host::DocumentSignal>(id),
                                                          [this](const host::SignalData& s)
                                                          { responder_.Respond(s); });
    }

    void Tag(host::UID frame, int32_t objectId, int32_t index)
    {
        KivraPageItem item(&doc_, frame);
        item.SetTagObjectType(6);
        item.SetTagObjectId(objectId);
        item.SetTagIndex(index);
    }
    // Returns the whole list kept so far, so each test notes its size first and judges only what
    // was added.
    std::vector<TarvoTextTag> Heard() { return tarvo_.TagUtils().GetLinkChanges(); }
    void Signal(host::ServiceID id, std::vector<host::UID> links)
    {
        host::LinkSignals::Send(session_.GetApplication(), id, doc_, links);
    }

    // Declared before session_ and therefore destroyed after it: the session's responder list
    // holds a lambda that calls this object. In the same way doc_ must follow session_, which
    // creates it.
    CusDtLnkLinkResponder responder_{nullptr};
    TempFolder folder_;
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    tarvo::session::TarvoSession tarvo_{tarvo::session::SessionSettings::Default()};
    host::Document& doc_ = session_.GetApplication().NewDocument(L"links");
    std::vector<host::UID> frames_, links_;
};
} // namespace

TEST_F(LinkResponder, OnlyLinksChangedReportsEachTaggedFrameInOrder)
{
    const size_t before = Heard().size();
    for (host::ServiceID id : host::LinkSignals::kAll)
        if (id != host::LinkSignals::kLinksChanged)
            Signal(id, links_);
    EXPECT_EQ(Heard().size(), before) << "no other link signal reaches the tag utilities";

    // Reversed order shows that reports follow the signal and not the document: links_[2] reports
    // 103, links_[1] is untagged and adds nothing, links_[0] reports 101, and 999999 adds nothing.
    // The relink below then adds 101 a second time, making three entries.
    Signal(host::LinkSignals::kLinksChanged, {links_[2], links_[1], links_[0], 999999});
    // A changed link of a tagged frame is reported as the host sends it: on a relink.
    host::Links::Relink(doc_, links_[0], host::Links::FileToURI(juce::File((folder_ / "p.png").string())));
    const std::vector<TarvoTextTag> all = Heard();
    const std::vector<TarvoTextTag> heard(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(heard, (std::vector<TarvoTextTag>{{6, 103, 4}, {6, 101, 1}, {6, 101, 1}}));
}

TEST_F(LinkResponder, ASignalWithoutLinkDataOrAFrameIsPassedOver)
{
    const size_t before = Heard().size();
    // The right signal with a document but an empty data part, handed directly to the responder
    // because Signal() would attach a link list.
    host::SignalData bare{static_cast<host::DocumentSignal>(host::LinkSignals::kLinksChanged), &doc_, {}};
    responder_.Respond(bare);
    // The three refusals differ in cause: an invalid UID, no document, and a real link whose frame
    // has no tag.
    EXPECT_FALSE(CusDtLnkLinkResponder::ReportTaggedFrame({&doc_, host::kInvalidUID}));
    EXPECT_FALSE(CusDtLnkLinkResponder::ReportTaggedFrame({nullptr, links_[0]}));
    EXPECT_FALSE(CusDtLnkLinkResponder::ReportTaggedFrame({&doc_, links_[1]})) << "untagged";
    EXPECT_EQ(Heard().size(), before);
}

TEST_F(LinkResponder, TheProviderAnswersForTheSixteenSignalsInOrder)
{
    const CusDtLnkRespServiceProvider provider(nullptr);
    // The vectors are compared element by element, so a changed order fails too. The first entry
    // is also the default ID checked below.
    const std::vector<host::ServiceID> expected{0x8C0A, 0x8C0B, 0x8C10, 0x8C11, 0x8C13, 0x8C14,
                                                0x8C1C, 0x8C1D, 0x8C1F, 0x8C20, 0x8C22, 0x8C23,
                                                0x8C25, 0x8C26, 0x8C28, 0x8C29};
    EXPECT_EQ(provider.GetServiceIDs(), expected);
    EXPECT_TRUE(provider.HasMultipleIDs());
    EXPECT_EQ(provider.GetDefaultServiceID(), 0x8C0Au);
}
