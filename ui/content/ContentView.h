#pragma once
// The content of one information entity as the user inspects and edits it: a label naming the
// schema, the tree of the record's elements beside the list of elements the schema allows in
// the selected one, and the selected element's attributes as property rows. The view edits the
// record's DOM in place (attributes, a node's text, cut, copy and paste); what touches the layout
// (adding, deleting and placing nodes) goes to its listeners.

#include "host/ui/LeakDetector.h"
#include "ui/content/TarvoXMLTreeViewItem.h"
#include "ui/properties/TarvoPropertyPanel.h"

#include "commonVrell/ContentManager/ContentSchema.h"
#include "session/api/ContentRecord.h"
#include "soap/errors/TarvoErrorManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TarvoItem;

// The tree and the element list side by side.
class TarvoContentViewTopComponent final : public juce::Component
{
public:
    explicit TarvoContentViewTopComponent(juce::ListBoxModel* listModel);

    juce::TreeView& GetTree() { return tree_; }
    juce::ListBox& GetList() { return list_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::TreeView tree_;
    juce::StretchableLayoutManager layout_;
    juce::StretchableLayoutResizerBar bar_{&layout_, 1, true};
    juce::ListBox list_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoContentViewTopComponent)
};

class ContentView final : public juce::Component,
                          public juce::ListBoxModel,
                          public juce::KeyListener,
                          public TarvoPropertyPanel::Listener
{
public:
    class ContentViewListener
    {
    public:
        virtual ~ContentViewListener() = default;
        virtual void ElementRequested(juce::TreeViewItem* item, const std::wstring& element,
                                      const juce::ModifierKeys& modifiers) = 0;
        virtual void DeleteRequested(juce::TreeViewItem* item, const juce::ModifierKeys& modifiers) = 0;
        virtual void ItemClicked(juce::TreeViewItem* item, const juce::ModifierKeys& modifiers) = 0;
        virtual void ItemDoubleClicked(juce::TreeViewItem* item, const juce::ModifierKeys& modifiers) = 0;
        virtual void ViewClicked(TarvoItem* entity) = 0;
        virtual void NodeContentWritten(TarvoItem* entity, juce::TreeViewItem* item) = 0;
    };

    // The context menu's entries.
    enum MenuEntry
    {
        kEdit = 1,
        kCut = 2,
        kCopy = 3,
        kPaste = 4,
        kPasteBefore = 5,
    };

    ContentView();
    ~ContentView() override;

    void SetContent(TarvoItem* entity);
    void RebuildTree();
    ContentRecord* GetContentRecord() const { return record_; }
    TarvoItem* GetEntity() const { return entity_; }
    void AddListener(ContentViewListener* listener);
    void RemoveListener(ContentViewListener* listener) { listeners_.remove(listener); }

    void InsertNodeItem(xercesc::DOMElement* element, TarvoXMLTreeViewItem* parent,
                        TarvoXMLTreeViewItem* before, bool select);
    bool SelectNodeById(int id);
    void RefreshNodeLabel(int id);
    void RemoveItem(TarvoXMLTreeViewItem* item);
    void CommitAndDeselect();
    bool EntityItem12Flag() const;
    bool EntityItem34Flag() const;
    void FillProperties(TarvoXMLTreeViewItem* item);

    bool CanEditNodeContent(TarvoXMLTreeViewItem* item) const;
    void WriteNodeContent(TarvoXMLTreeViewItem* item);
    // A copy of the element with fresh node ids drawn in pre-order; null when it has no nodeid.
    xercesc::DOMElement* CopyElementWithNewIds(const xercesc::DOMElement* element,
                                               xercesc::DOMDocument* document);
    // Runs one entry of the context menu on the selected item, as choosing it does.
    void PerformMenuEntry(int entry, TarvoXMLTreeViewItem* selected);
    // Whether the entry is offered enabled for the selected item.
    bool IsMenuEntryEnabled(int entry, TarvoXMLTreeViewItem* selected) const;

    juce::TreeView& GetTree() { return *tree_; }
    const std::vector<std::wstring>& GetElementNames() const { return elements_; }
    TarvoPropertyPanel& GetPanel() { return panel_; }
    juce::Label& GetSchemaLabel() { return schemaLabel_; }
    TarvoXMLTreeViewItem* GetRootItem() const { return root_; }
    TarvoXMLTreeViewItem* GetSelectedItem() const;
    TarvoXMLTreeViewItem* GetMark() const { return mark_; }
    // How the context menu is shown: synchronously at the mouse; tests answer it instead.
    std::function<int(juce::PopupMenu&)> showMenu;

    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void resized() override;
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    // The element's name, by which scripts find the row.
    juce::String getTooltipForRow(int row) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void PropertyChanged(TarvoProperty& property) override;

private:
    void CommitPending();
    // The view's own edits count as changes of the front document's record, as node edits do.
    void MarkRecordEdited();
    void ReleaseRecord();
    void ShowContextMenu(TarvoXMLTreeViewItem* selected);
    void Mark(TarvoXMLTreeViewItem* item, bool cut);
    bool CanPasteInto(const TarvoXMLTreeViewItem* target) const;
    void PasteInto(TarvoXMLTreeViewItem* target);
    void PasteBefore(TarvoXMLTreeViewItem* target);
    // The marked element (cut: moved; copy: a fresh copy) under the parent, before the row given
    // (null: last).
    void PasteAt(TarvoXMLTreeViewItem& parent, TarvoXMLTreeViewItem* before);
    // A copy of the marked element for the record; null when none can be made.
    xercesc::DOMElement* CopyOfMark();
    void SelectAndShow(TarvoXMLTreeViewItem* item);
    void AppendFixedRows(const xercesc::DOMElement& element, std::vector<TarvoProperty>& rows) const;
    template <class Call>
    void Notify(Call call)
    {
        TellingFailure("A click in the content view", [&] { listeners_.call(call); });
    }

    juce::Label schemaLabel_{"SchemaLabel", {}};
    std::unique_ptr<TarvoContentViewTopComponent> top_;
    juce::StretchableLayoutManager layout_;
    juce::StretchableLayoutResizerBar bar_{&layout_, 1, false};
    TarvoPropertyPanel panel_;
    juce::TreeView* tree_ = nullptr;
    juce::ListBox* list_ = nullptr;
    ContentSchema schema_;
    std::vector<std::wstring> elements_;
    TarvoItem* entity_ = nullptr;
    ContentRecord* record_ = nullptr;
    TarvoXMLTreeViewItem* root_ = nullptr;
    TarvoXMLTreeViewItem* current_ = nullptr;
    juce::ListenerList<ContentViewListener> listeners_;
    TarvoXMLTreeViewItem* mark_ = nullptr;
    bool markCut_ = false;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ContentView)
};
