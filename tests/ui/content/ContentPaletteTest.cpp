// The content palette and its main component: the strip's label, the tree's alerts and
// questions, the saved state, the preview button and where its address goes; the template-box palette.

#include "tests/ui/content/ContentFixture.h"

#include "plugin/views/TarvoContentPalette.h"
#include "plugin/views/TarvoTemplateBoxPalette.h"
#include "ui/items/TarvoCacheItems.h"

#include "common/ui/TarvoLookAndFeel.h"
#include "commonVrell/ContentManager/ContentRecordAccess.h"
#include "tests/support/ScopedTarvoLookAndFeel.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// Document operations that tag whatever they are asked to.
struct AcceptingOperations : TarvoContentDocumentImpl
{
    void UnmarkSelection() override { ++unmarked; }
    // The records are kept only so that tests can count the calls. They stay the view's and are
    // not released here.
    void FillDocumentId(ContentRecord* record) override { filled.push_back(record); }
    // Notes the name before answering, so a refused tag is listed in tagged as well as an accepted
    // one.
    bool CheckNodeType(xercesc::DOMElement*, const std::wstring& name, ContentRecord*) override
    {
        tagged.push_back(name);
        return accept;
    }
    void PlaceContent(xercesc::DOMElement*, ContentRecord*) override { ++placed; }
    void PlaceNodeContent(int32_t, int32_t) override {}
    void InsertSelectedBoxes() override {}
    void RemoveSelectedBoxes() override {}

    int unmarked = 0;
    int placed = 0;
    bool accept = true;
    std::vector<ContentRecord*> filled;
    std::vector<std::wstring> tagged;
};

class content_palette : public ContentFixture
{
protected:
    // EI 40 arrives with lastid 9, so the first node a test adds gets id 10 and the next one 11.
    // The tests below look for exactly these ids.
    content_palette()
    {
        main_.setBounds(0, 0, 400, 700);
        main_.SetDocumentImpl(&operations_);
        doc_ = NewServerDocument(L"palette", 1, 70);
        main_.GetContentView().SetContent(EI(kEI));
    }

    // Searches the tree anew on each call and gives null for an id that is not in it, which is how
    // the tests see that a node is gone. The root must exist.
    TarvoXMLTreeViewItem* Node(int id) { return main_.GetContentView().GetRootItem()->FindByNodeId(id); }
    static juce::ModifierKeys Mods(int flags) { return juce::ModifierKeys(flags); }

    // Declared before main_, which is given a pointer to it: members are destroyed in reverse
    // order, so the operations outlive the component that uses them.
    AcceptingOperations operations_;
    TarvoContentMainComp main_;
    KivraDocument doc_;
};
} // namespace

TEST_F(content_palette, TheStripShowsEINoneForAnEmptyLabelAndStartsDisabled)
{
    // A strip on its own, without a palette or a selection that could enable its buttons.
    TarvoInsertionPointsMainComp strip;
    EXPECT_FALSE(strip.GetNextButton().isEnabled());
    EXPECT_FALSE(strip.GetPreviousButton().isEnabled());
    strip.SetLabel({});
    EXPECT_EQ(strip.GetLabel().getText(), "EI none");
    strip.SetLabel("EI 40 Story");
    EXPECT_EQ(strip.GetLabel().getText(), "EI 40 Story");
}

TEST_F(content_palette, ClicksWithoutANodeOrOutsideThePendingParentAreRefused)
{
    main_.ItemClicked(nullptr, Mods(juce::ModifierKeys::leftButtonModifier));
    // Command-clicking an element makes it pending under the section; a node that is not the
    // section's child cannot take it.
    main_.ElementRequested(Node(2), L"P", Mods(juce::ModifierKeys::commandModifier));
    // Node 5 is a child of the root, not of section 2 where the P is pending, so this click brings
    // the second alert; the click on null brought the first.
    main_.ItemClicked(Node(5), Mods(juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(Alerts(), (std::vector<std::wstring>{L"Please click in a node.",
                                                   L"You can't add a node at this position."}));
    // Now the pending element goes before the clicked child, tagged.
    main_.ElementRequested(Node(2), L"P", Mods(juce::ModifierKeys::commandModifier));
    // The section holds nodes 3 and 4 at places 0 and 1. The new P takes place 1, in front of node
    // 4, and gets id 10 as the one after lastid 9.
    main_.ItemClicked(Node(4), Mods(juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(operations_.tagged, std::vector<std::wstring>{L"P"});
    EXPECT_EQ(Node(10)->getIndexInParent(), 1);
    // A node placed by a click is left unselected, unlike one added with Option in the next test.
    EXPECT_FALSE(Node(10)->isSelected());
}

TEST_F(content_palette, AddingWithOptionDoesNotTagAndSelectsTheNewNode)
{
    main_.ElementRequested(Node(2), L"P", Mods(juce::ModifierKeys::altModifier));
    EXPECT_TRUE(operations_.tagged.empty());
    ASSERT_NE(Node(10), nullptr);
    EXPECT_TRUE(Node(10)->isSelected());
    // The document id is filled in for an added node even when no tag is applied.
    EXPECT_EQ(operations_.filled.size(), 1u);
    // A refused tag discards the node, with its id used.
    operations_.accept = false;
    main_.ElementRequested(Node(2), L"P", Mods(0));
    EXPECT_EQ(Node(11), nullptr);
    // From 9, the first P took 10 and the refused one 11. The last id does not go back when a node
    // is discarded, so no later node can get the same id.
    EXPECT_EQ(main_.GetContentView().GetContentRecord()->GetLastNodeId(), 11);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"Cannot apply any tag to the current selection."});
}

TEST_F(content_palette, DeletingRefusesTheRootAndContentWithoutOptionAndAsksTwiceWithIt)
{
    // Neither call gets as far as a question: the root is refused as such, and section 2 because
    // the paragraph below it holds text.
    main_.DeleteNode(main_.GetContentView().GetRootItem(), Mods(0));
    main_.DeleteNode(Node(2), Mods(0));
    EXPECT_EQ(Alerts(), (std::vector<std::wstring>{L"This node can not be deleted.",
                                                   L"Cannot delete a node or subnode containing content."}));
    // One answer for each of the two questions that deleting content with Option asks. They are
    // queued first because DeleteNode asks while it runs.
    UI().QueueAlertAnswer(1);
    UI().QueueAlertAnswer(1);
    main_.DeleteNode(Node(2), Mods(juce::ModifierKeys::altModifier));
    // The two refusals and the two questions: the scripted front end records both kinds as alerts.
    EXPECT_EQ(Alerts().size(), 4u);
    EXPECT_EQ(Node(2), nullptr);
    // The paragraph goes with the section that held it, and the selection moves to the deleted
    // node's parent, here the root.
    EXPECT_EQ(Node(3), nullptr);
    EXPECT_TRUE(main_.GetContentView().GetRootItem()->isSelected());
    // Only the deletion that went through fills in the document id; the two refused ones did not.
    EXPECT_EQ(operations_.filled.size(), 1u);
}

TEST_F(content_palette, TheStateRoundTripsAsQueryDataAndOnlyQuery13IsTheDocumentQuery)
{
    main_.SetStatus(L"<QUERYDATA queryId=\"13\">state</QUERYDATA>");
    EXPECT_TRUE(main_.IsDocumentQuerySelected());
    const std::wstring status = main_.GetStatus();
    EXPECT_TRUE(status.starts_with(L"<QUERYDATA queryId=\"13\">")) << status;
    // The element's name decides whether a state is taken: query 6 under another name is ignored
    // and 13 stays chosen, while the same 6 in a QUERYDATA element below replaces it.
    main_.SetStatus(L"<OTHER queryId=\"6\"/>");
    EXPECT_TRUE(main_.IsDocumentQuerySelected());
    main_.SetStatus(L"<QUERYDATA queryId=\"6\"/>");
    EXPECT_FALSE(main_.IsDocumentQuerySelected());
}

TEST_F(content_palette, PreviewIsShownForAnExportGroupAndOpensOnlyWebAddresses)
{
    TarvoContentPalette palette;
    palette.setBounds(0, 0, 300, 700);
    EXPECT_EQ(TarvoContentPalette::GetInstance(), &palette);
    // Both sides are below the palette's minimum, so 100 by 100 is raised to 165 by 325.
    EXPECT_EQ(palette.ConstrainSize({100, 100}), juce::Point<int>(165, 325));
    palette.SetCurrentItem(EI(kEI, true, 0));
    EXPECT_FALSE(palette.GetPreviewButton().isVisible());
    palette.SetCurrentItem(EI(kEI, true, 5));
    EXPECT_TRUE(palette.GetPreviewButton().isVisible());
    // Choosing an item leaves the strip alone: it still reads "EI none" although EI 40 is the
    // current item.
    EXPECT_EQ(palette.GetStrip().GetLabel().getText(), "EI none");
}

namespace
{
// Without a front document the preview sends no check-in: the export group's answer alone.
class content_palette_preview : public ContentFixture
{
protected:
    content_palette_preview()
    {
        // The folders must exist before the stream opens, since an ofstream creates the file but
        // not its folders. The stream is a temporary, closed at the end of its statement, so the
        // answer is complete on disk before ServeLookups adds the folder.
        std::filesystem::create_directories(groups_ / "lookups/ExportGroup");
        std::ofstream(groups_ / "lookups/ExportGroup/2.xml")
            << R"(<record xmlns:norlas="http://tempuri.org/norlas.xsd" xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
               R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><item xsi:type="norlas:array">)"
               R"(<item xsi:type="norlas:array"><item xsi:type="xsd:string">URL</item>)"
               R"(<item xsi:type="norlas:empty"/><item xsi:type="xsd:string">file:///etc/passwd</item>)"
               R"(</item></item></record>)";
        ServeLookups(groups_.Path());
        // Takes the place of the real opener: the address is noted and reported as opened, and no
        // browser starts.
        palette_.openURL = [this](const std::string& url)
        {
            opened_.push_back(url);
            return true;
        };
    }

    TempFolder groups_{"groups"};
    TarvoContentPalette palette_;
    std::vector<std::string> opened_;
};
} // namespace

TEST_F(content_palette_preview, AWebAddressGoesToTheOpenerAndAFileAddressIsRefused)
{
    palette_.SetCurrentItem(EI(kEI, true, 1));
    palette_.PreviewEI();
    ASSERT_EQ(RequestsOf(27).size(), 1u);
    // The address reaches the opener as the export group gave it, with %id% not replaced.
    EXPECT_EQ(opened_, std::vector<std::string>{"https://example.org/export/%id%"});
    palette_.SetCurrentItem(EI(kEI, true, 2));
    palette_.PreviewEI();
    // The second preview asked its export group too, so the refusal comes after the answer: two
    // requests, but still one opened address.
    EXPECT_EQ(RequestsOf(27).size(), 2u);
    EXPECT_EQ(opened_.size(), 1u);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"The preview address is not a web address."});
}

namespace
{
class template_box : public ContentFixture
{
protected:
    template_box() : doc_(NewServerDocument(L"boxes", 1, 70))
    {
        // The loop variable is a reference, so each new frame's id lands in frames_. Both boxes
        // start without any flag set.
        for (host::UID& frame : frames_)
            frame = D().CreateFrame(D().GetSpreads().front(), D().GetLayers().front(), {0, 0, 50, 50},
                                    host::FrameContent::Unassigned);
    }
    host::Document& D() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }
    void SelectBoth() { App().SetSelection({frames_[0], frames_[1]}); }
    // A new wrapper on each call around the same frame. The flags are read back from the document,
    // so a test sees what the palette wrote.
    KivraPageItem Box(int i) { return KivraPageItem(&D(), frames_[i]); }

    // The flag's colours are the program's, as the plug-in installs them.
    ScopedTarvoLookAndFeel lookAndFeel_;
    KivraDocument doc_;
    host::UID frames_[2]{};
    // Declared last, so it is built after the look and feel and the document and destroyed before
    // them.
    TarvoTemplateBoxPalette palette_;
};
} // namespace

// The template flag differs between the boxes and the replace-tags flag is set on both, so one
// palette shows the mixed and the uniform display side by side.
TEST_F(template_box, MixedFlagsShowRedAndOffAndAClickSetsBoth)
{
    Box(0).SetIsTemplate(true);
    Box(0).SetReplaceTags(true);
    Box(1).SetReplaceTags(true);
    // As start-up does once the plug-in's UI exists.
    palette_.PostInit();
    SelectBoth();
    palette_.UpdateFromSelection();
    juce::ToggleButton& flag = palette_.GetTemplateToggle();
    EXPECT_TRUE(flag.isEnabled());
    EXPECT_FALSE(flag.getToggleState());
    EXPECT_EQ(flag.findColour(juce::TextButton::buttonColourId), juce::Colour(0xFFFF0000));
    EXPECT_TRUE(palette_.GetReplaceTagsToggle().getToggleState());
    EXPECT_NE(palette_.GetReplaceTagsToggle().findColour(juce::TextButton::buttonColourId),
              juce::Colour(0xFFFF0000));

    // The state is set silently and the handler then called by hand, as after a user's click. With
    // a notification the handler could run twice.
    flag.setToggleState(true, juce::dontSendNotification);
    palette_.buttonClicked(&flag);
    EXPECT_TRUE(Box(0).IsTemplate());
    EXPECT_TRUE(Box(1).IsTemplate());
    EXPECT_NE(flag.findColour(juce::TextButton::buttonColourId), juce::Colour(0xFFFF0000));

    App().ClearSelection();
    // The palette is told of the changed selection by hand; the test does not wait for any event.
    palette_.UpdateFromSelection();
    EXPECT_FALSE(flag.isEnabled());
    EXPECT_FALSE(flag.getToggleState());
    SelectBoth();
    palette_.UpdateFromSelection();
    palette_.setBounds(0, 0, 180, 60);
    SnapshotToGallery(palette_, "template_box");
}

TEST_F(content_palette_preview, ThePaletteDrawsItsButtonsTreeListAndStrip)
{
    // Drawn with the program's colours, as the plug-in installs them.
    TarvoLookAndFeel colours(true);
    // A component does not own its look and feel. This one is local and dies before the fixture's
    // palette, so it must be taken off again before the test ends.
    palette_.setLookAndFeel(&colours);
    palette_.setBounds(0, 0, 360, 720);
    palette_.SetCurrentItem(EI(kEI, true, 1));
    TarvoXMLTreeViewItem* root = palette_.GetMainComp().GetContentView().GetRootItem();
    ASSERT_NE(root, nullptr);
    // Selects the section, the root's first child, so that the picture shows a chosen node.
    root->getSubItem(0)->setSelected(true, true);
    EXPECT_TRUE(palette_.GetPreviewButton().isVisible());
    SnapshotToGallery(palette_, "content_palette");
    palette_.setLookAndFeel(nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(GalleryFolder() / "content_palette.png"));
}
