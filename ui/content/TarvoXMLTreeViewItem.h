#pragma once
// One row of the content tree: an element of the entity's content, shown as its schema name in
// angle brackets and a short label of its own text (or the file of the graphic it starts with).
// Graphic, table-graphic and formula elements get no row. Children's rows are made when the row
// opens; a selected row hands its element's attributes to the view.

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include <xercesc/dom/DOMElement.hpp>

class ContentView;

// The fill of a row of the content view's tree and list: the selection colour (dimmed while the
// owner has no keyboard focus), else the odd or even row colour.
juce::Colour ContentRowFill(const juce::Component& owner, int row, bool selected);

class TarvoXMLTreeViewItem : public juce::TreeViewItem
{
public:
    TarvoXMLTreeViewItem(xercesc::DOMElement* element, ContentView* view);
    ~TarvoXMLTreeViewItem() override;

    // A new row for the element under the parent at the index (-1 or past the end: last), its
    // label computed; a tree that opens rows by default makes its children's rows at once.
    static TarvoXMLTreeViewItem* AddChildItem(TarvoXMLTreeViewItem& parent, xercesc::DOMElement* element,
                                              int index);
    // Whether an element child of that name gets a row.
    static bool IsShownElement(const xercesc::DOMNode* node);

    xercesc::DOMElement* GetNode() const { return element_; }
    ContentView* GetView() const { return view_; }
    const juce::String& GetLabel() const { return label_; }
    void UpdateLabel();
    bool Contains(const TarvoXMLTreeViewItem* item) const;
    TarvoXMLTreeViewItem* FindByNodeId(int id);
    bool HasLabelText(bool recursive) const;
    void SetAttribute(const char* name, const std::wstring& value);
    // The element's schema name as the tree shows it, "<name> ".
    juce::String GetNameText() const;

    // Scripts find a row by its node id and read it as its name and label.
    juce::String getUniqueName() const override;
    juce::String getTooltip() override;
    bool mightContainSubItems() override;
    void itemOpennessChanged(bool isNowOpen) override;
    void paintItem(juce::Graphics& g, int width, int height) override;
    void itemSelectionChanged(bool isNowSelected) override;

private:
    xercesc::DOMElement* element_;
    ContentView* view_;
    juce::String label_;
};
