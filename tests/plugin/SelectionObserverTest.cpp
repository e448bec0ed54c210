// The selection observer, attached as start-up attaches it: what it hands the session, the
// selection state the suppressed-UI rules read, the tag it gives the palettes (of a text
// selection or of a box, with its name), and how far the palettes follow without a document.

#include "commonVrell/document/KivraDocument.h"
#include "plugin/NorlaImplementationIDs.h"
#include "plugin/PluginLoginData.h"
#include "plugin/actions/NorlaKivraSelectionObserver.h"
#include "plugin/views/PaletteSelection.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/session/TarvoPrivileges.h"
#include "tests/plugin/PluginFixture.h"

#include "host/kernel/HtmlExtensionEvents.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "host/ui/ComponentDriver.h"
#include "host/ui/SuppressedUI.h"

#include <gtest/gtest.h>

namespace
{
// Replaces two plugin seams with recorders, attaches the selection observer and then changes the
// application's selection to see what comes out. Each test builds its document with Open and its
// frames with Box, selects through App(), and reads the results from the session data, from the
// global selection variables and from the recorded calls. Those globals outlive a fixture, so they
// are reset after each test. The last test swaps the recorder for the real palette function and
// looks at the palettes' own controls instead.
class SelectionObserver : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        LoadPluginLoggedIn();
        // The document and the tag are pushed together, so entries at the same position in the two
        // vectors belong to one notification. A null front document is recorded as well.
        seams_->followSelection = [this](host::Document* front, const KivraTagInfo& tag)
        {
            fronts_.push_back(front);
            tags_.push_back(tag);
        };
        seams_->checkDocumentPassword = [this](host::Document&) { ++passwordChecks_; };
        // Attached last, after login and once both recorders are in place, so no notification can
        // reach the seams' earlier functions.
        Seams().attachSelectionObserver();
    }
    void TearDown() override
    {
        PluginFixture::TearDown();
        // These are globals, not fixture members. Left as they are, a flag or id from one test
        // would still be set when the next one starts.
        SelectionHasEIBoxNotCheckedOut = FrontDocIsWritableServerDoc = 0;
        SelectedDocId = SelectedInstPupId = 0;
        LastFrontDocument = {};
    }

    // A server layout document whose EI 5 is checked out and EI 6 is not.
    host::Document& Open(bool readOnly = false)
    {
        host::Document& doc = App().NewDocument(L"Doc", 1);
        KivraDocument handle(&doc, host::Database::kRootUID);
        // The ids 40 and 3 are the values the tests later expect in SelectedDocId and
        // SelectedInstPupId.
        handle.SetDocId(40);
        handle.SetDocKind(1);
        handle.SetInstPupId(3);
        handle.SetReadOnly(readOnly);
        handle.SetEIInfo(5, 5, 0, true, true);
        handle.SetEIInfo(6, 6, 0, false, false);
        handle.SaveRecord();
        return doc;
    }

    // Makes a text frame on the first spread and layer and assigns it to an EI. Passing 0 gives a
    // box that reports EI 0 when selected, as the first test shows.
    host::UID Box(host::Document& doc, int32_t eiId, const std::u16string& text = u"Texto del recuadro")
    {
        const host::UID frame = host::TextStories::CreateTextFrame(
            doc, doc.GetSpreads().front(), doc.GetLayers().front(), {40, 60, 300, 40}, text);
        KivraPageItem(&doc, frame).SetEIId(eiId);
        return frame;
    }

    int32_t SelectionEI() { return tarvo_->Data().GetSelectionEI(); }
    host::Application& App() { return session_->GetApplication(); }

    // Holds null for a notification that came without a front document.
    std::vector<host::Document*> fronts_;
    std::vector<KivraTagInfo> tags_;
    int passwordChecks_ = 0;
};
} // namespace

TEST_F(SelectionObserver, TheSessionLearnsTheEIOfTheSelectedBoxes)
{
    host::Document& doc = Open();
    const host::UID a = Box(doc, 5), b = Box(doc, 6), none = Box(doc, 0);
    App().SetSelection({a});
    EXPECT_EQ(SelectionEI(), 5);
    // Boxes of two different EIs have no single answer: 5 and 6 together give -1, while a lone box
    // without an EI gives 0.
    App().SetSelection({a, b});
    EXPECT_EQ(SelectionEI(), -1);
    App().SetSelection({none});
    EXPECT_EQ(SelectionEI(), 0);
    EXPECT_EQ(passwordChecks_, 1) << "the same front document is checked once";
    EXPECT_EQ(SelectedDocId, 40);
    EXPECT_EQ(SelectedInstPupId, 3);
    EXPECT_EQ(FrontDocIsWritableServerDoc, 1);
}

TEST_F(SelectionObserver, ABoxOfAnEINotCheckedOutMakesTheSuppressedUIDisableEdits)
{
    host::Document& doc = Open();
    auto* provider = session_->Query<host::ISuppressedUI>(host::kSuppressedUIIID);
    ASSERT_NE(provider, nullptr);
    App().SetSelection({Box(doc, 5)});
    EXPECT_EQ(SelectionHasEIBoxNotCheckedOut, 0);
    // The same action id is queried before and after the selection moves from EI 5 to EI 6, so the
    // changed answer comes from the selection alone.
    EXPECT_FALSE(provider->IsActionDisabled(0x2C05));
    App().SetSelection({Box(doc, 6)});
    EXPECT_EQ(SelectionHasEIBoxNotCheckedOut, 1);
    EXPECT_TRUE(provider->IsActionDisabled(0x2C05));

    // Without a document the flag goes, the document's ids stay.
    App().CloseAll();
    App().ClearSelection();
    EXPECT_EQ(SelectionHasEIBoxNotCheckedOut, 0);
    EXPECT_EQ(SelectedDocId, 40);
    // The observer still reports when no document is open, passing null as the front document.
    EXPECT_EQ(fronts_.back(), nullptr);
}

TEST_F(SelectionObserver, AReadOnlyDocumentOrATextSelectionNeverFlagsBoxes)
{
    host::Document& doc = Open(true);
    // EI 6 is the one not checked out, so this box would raise the flag in a writable document.
    const host::UID frame = Box(doc, 6);
    App().SetSelection({frame});
    EXPECT_EQ(SelectionHasEIBoxNotCheckedOut, 0);
    EXPECT_EQ(FrontDocIsWritableServerDoc, 0);
    // With the document writable again, the text selection is the only thing left that keeps the
    // flag at 0.
    KivraDocument(&doc, host::Database::kRootUID).SetReadOnly(false);
    App().SetTextSelection(frame, 0, 3);
    EXPECT_EQ(SelectionHasEIBoxNotCheckedOut, 0);
}

TEST_F(SelectionObserver, TheTagUnderTheTextSelectionGoesToThePalettes)
{
    host::Document& doc = Open();
    const host::UID frame = Box(doc, 5, u"Uno dos tres");
    const host::UID story = host::TextStories::GetStory(doc, frame);
    // The tags cover characters 0 to 2 ("Uno") and 4 to 6 ("dos"). The space between them and
    // "tres" carry no tag.
    host::CustomTextAttributes::Apply(doc, story, 0, 3, tarvo::session::kTagAttributeClass,
                                      tarvo::session::SessionTagUtils::TagValue({6, 5, 2}, L"titulo"));
    host::CustomTextAttributes::Apply(doc, story, 4, 3, tarvo::session::kTagAttributeClass,
                                      tarvo::session::SessionTagUtils::TagValue({6, 6, 3}, L"texto"));
    // Lies wholly inside "Uno", so the result is the single tag with object id 5 and index 2.
    App().SetTextSelection(frame, 0, 2);
    ASSERT_FALSE(tags_.empty());
    EXPECT_TRUE(tags_.back().hasTag);
    EXPECT_FALSE(tags_.back().multiple);
    EXPECT_EQ(tags_.back().objectId, 5);
    EXPECT_EQ(tags_.back().index, 2);
    EXPECT_TRUE(tags_.back().edited);
    // Starts inside "Uno" and reaches into "dos", so it touches both tags and is reported as
    // multiple.
    App().SetTextSelection(frame, 1, 6);
    EXPECT_TRUE(tags_.back().multiple);
    App().SetTextSelection(frame, 4, 6);
    EXPECT_EQ(tags_.back().objectId, 6);
    EXPECT_FALSE(tags_.back().edited) << "EI 6 is not checked out";
    App().SetSelection({frame});
    EXPECT_FALSE(tags_.back().hasTag) << "the box itself carries no tag";
}

TEST_F(SelectionObserver, ATaggedBoxGivesThePalettesItsTagWithItsName)
{
    host::Document& doc = Open();
    const host::UID box = Box(doc, 5);
    // The tag is stored on the page item itself, not in the text, and is set before the box is
    // selected because the selection is what produces the entry in tags_.
    KivraPageItem item(&doc, box);
    item.SetTagObjectType(6);
    item.SetTagObjectId(5);
    item.SetTagIndex(4);
    item.SetTagName(L"titular");
    App().SetSelection({box});
    ASSERT_FALSE(tags_.empty());
    // The reference stays valid because nothing is selected after this point, so tags_ does not
    // grow.
    const KivraTagInfo& tag = tags_.back();
    EXPECT_TRUE(tag.hasTag);
    EXPECT_FALSE(tag.multiple);
    EXPECT_EQ(tag.name, L"titular");
    EXPECT_EQ(tag.index, 4);
    EXPECT_EQ(tag.objectType, 6);
    EXPECT_EQ(tag.objectId, 5);
    EXPECT_TRUE(tag.edited) << "EI 5's content is checked out";
}

// With no front document the palettes follow no further than the import and Text Info palettes:
// the template-box palette keeps what it showed and the formula panel hears nothing.
TEST_F(SelectionObserver, WithoutAFrontDocumentOnlyTheImportAndTextInfoPalettesFollow)
{
    // Takes the place of the recorder from SetUp, so fronts_ and tags_ are of no use in this test.
    seams_->followSelection = FollowSelectionInPalettes;
    for (const wchar_t* name : {L"TemplateBox", L"TextInfo"})
        session_->GetPalettes().Find(name)->Show();
    std::vector<std::string> events;
    host::HtmlExtensionEvents::Of(*session_).AddObserver([&events](const host::HtmlExtensionEvent& e)
                                                         { events.push_back(e.type); });
    host::Document& doc = Open();
    const host::UID box = Box(doc, 5);
    KivraPageItem(&doc, box).SetIsTemplate(true);
    App().SetSelection({box});
    const host::ComponentDriver driver(session_->GetPalettes());
    // The cast gives null both when the control is not found and when it is of another type, hence
    // the assertions before use.
    auto* templateBox = dynamic_cast<juce::ToggleButton*>(driver.Find("templateBox", "TemplateBox"));
    auto* text = dynamic_cast<juce::TextEditor*>(driver.Find("textInfo", "TextInfo"));
    ASSERT_NE(templateBox, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(templateBox->getToggleState());
    EXPECT_FALSE(text->getText().isEmpty());
    // The count is taken while the document is still open. Comparing it again after closing shows
    // whether any further event was sent.
    const std::size_t heard = events.size();
    EXPECT_GT(heard, 0u) << "the formula panel hears of a selection in a document";

    App().CloseAll();
    App().ClearSelection();
    EXPECT_TRUE(text->getText().isEmpty());
    // The toggle was switched on by the template box selected earlier. Still being on shows that
    // the old state was kept, whereas the text field was emptied.
    EXPECT_TRUE(templateBox->getToggleState()) << "the template-box palette was not told";
    EXPECT_EQ(events.size(), heard) << "nor was the formula panel";
}
