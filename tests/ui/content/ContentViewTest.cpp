// The content view: labels and rows of the tree, cut, copy and paste with fresh node ids,
// attribute edits written back in the "C" locale, the menu and the clicks its listeners get.

#include "tests/ui/content/ContentFixture.h"

#include "tests/support/AlertPictures.h"

#include "ui/properties/TarvoPropertyComponent.h"

namespace
{
// Counts the alert sounds the view asks for.
class CountingLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Replaces the sound with a count, so a test can tell a refused key from one that did its
    // work.
    void playAlertSound() override { ++beeps; }
    int beeps = 0;
};

struct Recorded : ContentView::ContentViewListener
{
    void ElementRequested(juce::TreeViewItem*, const std::wstring& element,
                          const juce::ModifierKeys&) override
    {
        elements.push_back(element);
    }
    void DeleteRequested(juce::TreeViewItem*, const juce::ModifierKeys&) override { ++deletes; }
    void ItemClicked(juce::TreeViewItem* item, const juce::ModifierKeys& modifiers) override
    {
        // Only compared with the tree's items and never followed, since the item belongs to the
        // tree.
        clicked = item;
        clickModifiers = modifiers;
    }
    void ItemDoubleClicked(juce::TreeViewItem*, const juce::ModifierKeys&) override { ++doubleClicks; }
    void ViewClicked(TarvoItem*) override { ++viewClicks; }
    void NodeContentWritten(TarvoItem*, juce::TreeViewItem*) override {}

    std::vector<std::wstring> elements;
    int deletes = 0;
    juce::TreeViewItem* clicked = nullptr;
    juce::ModifierKeys clickModifiers;
    int doubleClicks = 0;
    int viewClicks = 0;
};

class content_view : public ContentFixture
{
protected:
    // The look and feel is set before anything can beep, and the bounds give the tree the room in
    // which ReleaseOver finds its rows. The 70 is the document's id, which the tests look for
    // among the changed documents.
    content_view()
    {
        view_.setLookAndFeel(&lookAndFeel_);
        view_.setBounds(0, 0, 500, 600);
        view_.AddListener(&recorded_);
        doc_ = NewServerDocument(L"content", 1, 70);
        view_.SetContent(EI(kEI));
    }
    // The view lets go of the look and feel before the members are destroyed, as it does not own
    // it.
    ~content_view() override { view_.setLookAndFeel(nullptr); }

    TarvoXMLTreeViewItem* Node(int id) { return view_.GetRootItem()->FindByNodeId(id); }
    ContentRecord& Record() { return *view_.GetContentRecord(); }
    // The tree is passed as the component the key came from, because the view does not take every
    // key from elsewhere: the last test sends Delete from the view itself and it is not handled.
    bool Key(juce::juce_wchar letter, int modifiers)
    {
        return view_.keyPressed(juce::KeyPress(letter, juce::ModifierKeys(modifiers), 0), &view_.GetTree());
    }
    // The second true deselects all other items, so just one node is selected afterwards. The id
    // must be in the tree, as a null from Node is not checked.
    void Select(int id) { Node(id)->setSelected(true, true); }
    // A release of the button over the row of the item with the modifiers.
    void ReleaseOver(TarvoXMLTreeViewItem* item, juce::ModifierKeys modifiers)
    {
        juce::TreeView& tree = view_.GetTree();
        // The position is relative to the visible tree, as the event's is, and 10 pixels below the
        // row's top falls inside the row.
        const juce::Point<float> at(20.0f, static_cast<float>(item->getItemPosition(true).getY() + 10));

        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), at, modifiers,
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &tree,
                                     &tree, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                                     false);
        // Only the release is sent, with no press before it, so the selection stays as the test
        // left it.
        view_.mouseUp(event);
    }
    // Finds a row by its property's key and gives null when the panel has none. The rows are those
    // of the selected node, so a test selects first.
    TarvoPropertyComponent* Row(const std::string& key)
    {
        std::vector<TarvoPropertyComponent*> rows;
        view_.GetPanel().GetPropertyComponents(rows);
        for (TarvoPropertyComponent* row : rows)
            if (row->GetProperty().GetKey() == key)
                return row;
        return nullptr;
    }

    // Declared before view_, so it is destroyed after the view that points to it.
    CountingLookAndFeel lookAndFeel_;
    ContentView view_;
    Recorded recorded_;
    KivraDocument doc_;
};
} // namespace

TEST_F(content_view, LabelsShowTheGraphicFileOrTheOwnTextAndGraphicsGetNoRows)
{
    ASSERT_NE(view_.GetRootItem(), nullptr);
    EXPECT_EQ(view_.GetSchemaLabel().getText(), "Schema: Story");
    // Only the file's name is shown: "images/photo.jpg" loses its folder.
    EXPECT_EQ(Node(5)->GetLabel(), "[photo.jpg]");
    // The paragraph's own text on both sides of the EM is joined; the "big" inside the EM is left
    // out.
    EXPECT_EQ(Node(3)->GetLabel(), "Hello world");
    // The text has 40 characters, of which the label keeps the first 19.
    EXPECT_EQ(Node(7)->GetLabel(), "0123456789012345678");
    // The line feed in the text becomes a space, which keeps the label on one line.
    EXPECT_EQ(Node(8)->GetLabel(), "line break");
    // The GRAPHIC of node 6 has no src, so the brackets stay empty. Its GRAPHIC and math children
    // get no rows either.
    EXPECT_EQ(Node(6)->GetLabel(), "[]");
    EXPECT_FALSE(Node(6)->mightContainSubItems());
    EXPECT_EQ(Node(6)->getNumSubItems(), 0);
    EXPECT_TRUE(Node(2)->mightContainSubItems());
    EXPECT_FALSE(view_.GetRootItem()->HasLabelText(false));
    // The section has no text of its own, so the true comes from the paragraph below it. The root
    // was asked with false and answers no, although there is text further down.
    EXPECT_TRUE(Node(2)->HasLabelText(true));

    view_.SetContent(nullptr);
    EXPECT_EQ(view_.GetRootItem(), nullptr);
    EXPECT_EQ(view_.GetSchemaLabel().getText(), "Schema: ");
}

TEST_F(content_view, CopyPastedTwiceGivesFreshDistinctIdsAndAdvancesTheLastId)
{
    Select(2);
    EXPECT_TRUE(Key('c', juce::ModifierKeys::commandModifier));
    // A pasted copy is selected: the root is chosen again for the second.
    Select(1);
    ASSERT_TRUE(Key('v', juce::ModifierKeys::commandModifier));
    Select(1);
    ASSERT_TRUE(Key('v', juce::ModifierKeys::commandModifier));
    // Each copy draws three ids (the section and its two paragraphs), the section's first.
    EXPECT_EQ(Record().GetLastNodeId(), 15);
    // The last id is kept in the record and in the root's attribute, and the two must agree.
    EXPECT_EQ(Attr(view_.GetRootItem(), u"lastid"), L"15");
    const int count = view_.GetRootItem()->getNumSubItems();
    // Pasted nodes are added at the end of the root's children, so the two copies are the last two
    // rows.
    auto* first = dynamic_cast<TarvoXMLTreeViewItem*>(view_.GetRootItem()->getSubItem(count - 2));
    auto* second = dynamic_cast<TarvoXMLTreeViewItem*>(view_.GetRootItem()->getSubItem(count - 1));
    EXPECT_EQ(Attr(first, u"nodeid"), L"10");
    EXPECT_EQ(Attr(second, u"nodeid"), L"13");
    EXPECT_EQ(second->getNumSubItems(), 2);
    // Text is not copied.
    EXPECT_EQ(dynamic_cast<TarvoXMLTreeViewItem*>(second->getSubItem(0))->GetLabel(), "");
    // Copying keeps its mark after a paste, which is what lets the second paste work. A cut drops
    // it.
    EXPECT_NE(view_.GetMark(), nullptr);
    EXPECT_TRUE(Record().IsModified());
    EXPECT_TRUE(Record().ChangedDocuments().contains(70));
}

// Past the largest node id a paste is refused in words: nothing is pasted, no id wraps.
TEST_F(content_view, APastePastTheLargestNodeIdIsRefusedInWords)
{
    // The largest value of a signed 32-bit integer: one more would overflow, and the copied
    // section needs three ids.
    Record().SetLastNodeId(2147483647);
    Select(2);
    EXPECT_TRUE(Key('c', juce::ModifierKeys::commandModifier));
    Select(1);
    const int count = view_.GetRootItem()->getNumSubItems();
    // The key counts as handled although the paste is refused; the alert, not the return value,
    // tells the user.
    ASSERT_TRUE(Key('v', juce::ModifierKeys::commandModifier));
    EXPECT_EQ(view_.GetRootItem()->getNumSubItems(), count);
    EXPECT_EQ(Alerts(),
              std::vector<std::wstring>{L"The node cannot be made: entity 40 has used every node id up "
                                        L"to the largest, 2147483647."});
    EXPECT_EQ(Record().GetLastNodeId(), 2147483647);
    // A refused paste must not mark the record as changed, or unchanged content would look edited.
    EXPECT_FALSE(Record().IsModified());
    ASSERT_EQ(UI().GetRecorded("alert").size(), 1u);
    // Draws the alert as a picture and gives back the texts of its buttons, here a single Ok.
    EXPECT_EQ(DrawRecordedAlert(UI().GetRecorded("alert")[0], "content-palette/node-past-the-largest-id"),
              std::vector<std::string>{"Ok"});
}

TEST_F(content_view, CutAndPasteBeforeMovesTheNodeAndItsRowAndDropsTheMark)
{
    Select(7);
    EXPECT_TRUE(Key('x', juce::ModifierKeys::commandModifier));
    Select(5);
    EXPECT_TRUE(Key('v', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(view_.GetMark(), nullptr);
    // The root's children were 2, 5, 6, 7, 8 and are now 2, 7, 5, 6, 8. Node 7 keeps its id, since
    // a cut moves the node and does not copy it.
    EXPECT_EQ(Node(7)->getIndexInParent(), 1);
    EXPECT_EQ(Node(5)->getIndexInParent(), 2);
    // Checks the document as well as the rows, as both have to move together. The cast holds
    // because the content has no white space between the root's children, so the sibling is an
    // element.
    const auto* moved = static_cast<const xercesc::DOMElement*>(Node(5)->GetNode()->getPreviousSibling());
    EXPECT_EQ(std::u16string_view(moved->getAttribute(u"nodeid")), u"7");
    EXPECT_EQ(lookAndFeel_.beeps, 0);
}

TEST_F(content_view, PasteIntoADescendantIsDisabledAndBeeps)
{
    Select(2);
    Key('c', juce::ModifierKeys::commandModifier);
    Select(3);
    // Node 3 lies inside the copied section 2. The menu entry is disabled, and the key is still
    // taken but only beeps.
    EXPECT_FALSE(view_.IsMenuEntryEnabled(ContentView::kPaste, Node(3)));
    const int children = Node(3)->getNumSubItems();
    EXPECT_TRUE(Key('v', juce::ModifierKeys::commandModifier));
    EXPECT_EQ(lookAndFeel_.beeps, 1);
    EXPECT_EQ(Node(3)->getNumSubItems(), children);
    // The root has no parent: copy beeps, the menu offers no copy, cut or paste before.
    Select(1);
    Key('c', juce::ModifierKeys::commandModifier);
    EXPECT_EQ(lookAndFeel_.beeps, 2);
    for (int entry : {ContentView::kCopy, ContentView::kCut, ContentView::kPasteBefore})
        EXPECT_FALSE(view_.IsMenuEntryEnabled(entry, Node(1))) << entry;
}

TEST_F(content_view, EditedRowsAreWrittenInTheCLocaleAndMarkTheRecord)
{
    Select(4);
    ASSERT_NE(Row("count"), nullptr);
    EXPECT_EQ(Row("count")->GetProperty().GetIntValue(), 7);
    // The schema's default "1" reads as true.
    EXPECT_TRUE(Row("flag")->GetProperty().GetBoolValue());
    EXPECT_EQ(Row("nodeid")->GetProperty().GetIntValue(), 4);
    // The schema declares neither this nor the next key for a P, so they get no row.
    EXPECT_EQ(Row("lastid"), nullptr);
    EXPECT_EQ(Row("norlawidget"), nullptr);

    TarvoProperty count = Row("count")->GetProperty();
    count.SetIntValue(42);
    // Called directly in place of an edit in the panel. The property carries the key and the new
    // value to the attribute.
    view_.PropertyChanged(count);
    TarvoProperty ratio = Row("ratio")->GetProperty();
    ratio.SetDecimalValue(2.5);
    view_.PropertyChanged(ratio);
    TarvoProperty flag = Row("flag")->GetProperty();
    flag.SetBoolValue(true);
    view_.PropertyChanged(flag);
    EXPECT_EQ(Attr(Node(4), u"count"), L"42");
    // Decimals are written with six places and a point, so the text does not depend on the user's
    // locale.
    EXPECT_EQ(Attr(Node(4), u"ratio"), L"2.500000");
    // The schema writes its default as "1", but an edited flag is written as a word.
    EXPECT_EQ(Attr(Node(4), u"flag"), L"true");
    EXPECT_TRUE(Record().IsModified());
    EXPECT_TRUE(Record().ChangedDocuments().contains(70));
}

TEST_F(content_view, ANumberAttributeHoldingTextOrABadSchemaLeavesTheViewWhole)
{
    // The default "abc" is not a valid xs:int, and the content below repeats the fault in its own
    // attributes. The view must still build its tree.
    const std::string bad = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="CONTENT"><xs:complexType><xs:sequence><xs:element ref="P"/></xs:sequence></xs:complexType></xs:element>
  <xs:element name="P"><xs:complexType><xs:attribute name="count" type="xs:int" default="abc"/>
  </xs:complexType></xs:element></xs:schema>)";
    ASSERT_TRUE(tarvo_.ContentManager().PutContentEntity(
        6, 41, R"(<CONTENT nodeid="1"><P nodeid="x" count="abc"/></CONTENT>)", bad, L"Bad"));
    view_.SetContent(EI(41));
    ASSERT_NE(view_.GetRootItem(), nullptr);
    // Reached by its place, as the nodeid "x" is not a number that Node could look for.
    auto* paragraph = dynamic_cast<TarvoXMLTreeViewItem*>(view_.GetRootItem()->getSubItem(0));
    paragraph->setSelected(true, true);
    ASSERT_NE(Row("nodeid"), nullptr);
    // Text that is not a number reads as 0. The row is there although this schema declares no
    // nodeid for P.
    EXPECT_EQ(Row("nodeid")->GetProperty().GetIntValue(), 0);
}

TEST_F(content_view, TheRightButtonOpensTheMenuAndACtrlClickReachesItemClicked)
{
    Select(3);
    int shown = 0;
    juce::StringArray texts;
    // Stands in for the popup: it collects the entries' texts and answers as if the user had
    // picked Copy.
    view_.showMenu = [&](juce::PopupMenu& menu)
    {
        ++shown;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            texts.add(it.getItem().text);
        return ContentView::kCopy;
    };
    ReleaseOver(Node(3), juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(texts.size(), 5);
    EXPECT_TRUE(texts[0].startsWith("Edit "));
    // The entry returned by showMenu was carried out on the node under the mouse. The right click
    // itself is not passed on as an item click.
    EXPECT_EQ(view_.GetMark(), Node(3));
    EXPECT_EQ(recorded_.clicked, nullptr);

    ReleaseOver(Node(3), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                            juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(recorded_.clicked, Node(3));
    // JUCE treats ctrl as the command modifier outside macOS, so listeners can ask for command
    // alone.
    EXPECT_TRUE(recorded_.clickModifiers.isCommandDown());
    // Released over another row than the selected one: only the view's click.
    ReleaseOver(Node(4), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    // Each of the three releases counts as a click on the view, the one that opened the menu
    // included.
    EXPECT_EQ(recorded_.viewClicks, 3);
    EXPECT_EQ(recorded_.clicked, Node(3));
}

TEST_F(content_view, TheElementListOffersTheSchemasChildrenAndDeleteIsReported)
{
    Select(2);
    ASSERT_EQ(view_.GetElementNames(), std::vector<std::wstring>{L"P"});
    // The row number 0 picks the element; the event is a mere filler without position or
    // modifiers.
    view_.listBoxItemClicked(0, juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &view_, &view_, juce::Time(),
                                                 {}, juce::Time(), 1, false));
    EXPECT_EQ(recorded_.elements, std::vector<std::wstring>{L"P"});
    EXPECT_TRUE(view_.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey), &view_.GetTree()));
    // The view only reports the wish to delete; the node stays until a listener acts.
    EXPECT_EQ(recorded_.deletes, 1);
    EXPECT_FALSE(view_.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey), &view_));
}
