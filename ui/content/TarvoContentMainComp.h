#pragma once
// The body of the content palette: the content view of one EI above a query selector and the
// list of the query's EIs, with the add-boxes, remove-boxes and "Unmark" buttons under them.
// The user picks an EI, then builds its tree and binds it to the layout through the palette's
// document operations: adding an element tags the selection with the new node, a Command-click
// tags it with the clicked node, Delete removes a node, a double click places its content.
// The chosen query and the list's state are kept on the server.

#include "host/ui/LeakDetector.h"
#include "ui/content/ContentView.h"
#include "ui/queries/QuerySelectorComp.h"
#include "ui/views/TarvoComponentStatus.h"
#include "ui/views/TarvoItemsView.h"

#include "common/ui/TarvoButtonIcon.h"
#include "commonVrell/ContentManager/TarvoContentDocumentImpl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class TarvoContentMainComp final : public juce::Component,
                                   public QuerySelectorCompListener,
                                   public TarvoItemsView::TarvoItemsViewListener,
                                   public ContentView::ContentViewListener,
                                   public juce::Button::Listener,
                                   public TarvoComponentStatus
{
public:
    static constexpr int kDocumentQuery = 13;

    TarvoContentMainComp();
    ~TarvoContentMainComp() override;

    void SetDocumentImpl(TarvoContentDocumentImpl* operations) { operations_ = operations; }
    TarvoItemsView& GetItemsView() { return *itemsView_; }
    ContentView& GetContentView() { return *view_; }
    QuerySelectorComp& GetQuerySelector() { return *selector_; }
    TarvoButtonIcon& GetAddButton() { return *add_; }
    TarvoButtonIcon& GetRemoveButton() { return *remove_; }

    void SetItem(TarvoItem* item);
    void Refresh();
    bool IsDocumentQuerySelected() const;
    void ReloadEntity();
    void EnableAddButton(bool enabled);
    void EnableRemoveButton(bool enabled);
    void RefreshTaggedNode(int32_t objectType, int32_t objectId, int32_t tagIndex);
    void ContentRecordChanged(ContentRecord* record);
    void EntityContentChanged(int32_t eiId);
    void ShowSelectionTag(bool hasTag, int32_t objectType, int32_t objectId, int32_t tagIndex,
                          bool multipleTags, bool editable);
    // Set-up once the session exists: the user's stored queries and the saved state; nothing in
    // local mode.
    void PostInit();

    void AddNode(juce::TreeViewItem* item, const std::wstring& element, bool insertBefore, bool tag);
    void TagSelection(juce::TreeViewItem* item);
    void DeleteNode(juce::TreeViewItem* item, const juce::ModifierKeys& modifiers);

    // Listeners.
    void QuerySelected(int queryId) override;
    void RefreshRequested(const juce::ModifierKeys& modifiers) override;
    void ItemSelected(TarvoItem* item) override { SetItem(item); }
    void ItemDoubleClicked(TarvoItem* item) override;
    void ElementRequested(juce::TreeViewItem* item, const std::wstring& element,
                          const juce::ModifierKeys& modifiers) override;
    void DeleteRequested(juce::TreeViewItem* item, const juce::ModifierKeys& modifiers) override;
    void ItemClicked(juce::TreeViewItem* item, const juce::ModifierKeys& modifiers) override;
    void ItemDoubleClicked(juce::TreeViewItem* item, const juce::ModifierKeys& modifiers) override;
    void ViewClicked(TarvoItem* entity) override;
    void NodeContentWritten(TarvoItem* entity, juce::TreeViewItem* item) override;
    void buttonClicked(juce::Button* button) override;
    std::wstring GetStatus() const override;
    void SetStatus(const std::wstring& status) override;

    void resized() override;

private:
    void ClearPending();
    void EnableUnmarkByPrivilege();

    juce::StretchableLayoutManager layout_;
    std::unique_ptr<ContentView> view_;
    std::unique_ptr<juce::StretchableLayoutResizerBar> bar_;
    std::unique_ptr<QuerySelectorComp> selector_;
    std::unique_ptr<TarvoItemsView> itemsView_;
    std::unique_ptr<TarvoButtonIcon> unmark_;
    std::unique_ptr<TarvoButtonIcon> add_;
    std::unique_ptr<TarvoButtonIcon> remove_;
    juce::TreeViewItem* pendingItem_ = nullptr;
    std::wstring pendingElement_;
    TarvoContentDocumentImpl* operations_ = nullptr;
    TarvoItem* currentItem_ = nullptr;
    std::wstring itemsViewState_;
    int currentQueryId_ = 0;
    bool statusLoaded_ = false;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoContentMainComp)
};
