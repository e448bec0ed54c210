#pragma once
// The asset browser: the user picks a stored binary query, pages through its binaries in a
// list or as thumbnails, imports a new binary, and drags a listed one out onto a frame. The
// view mode and the list's column layout are kept on the server as the user's preference.

#include "common/ui/NorlaPostInit.h"
#include "common/ui/TarvoPaginatorComponent.h"
#include "host/ui/LeakDetector.h"
#include "ui/items/TarvoItemContainer.h"
#include "ui/queries/QuerySelectorComp.h"
#include "ui/views/NorlaItemsList.h"
#include "ui/views/TarvoComponentStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class NorlaDAMMainComp final : public juce::Component,
                               public juce::Button::Listener,
                               public juce::ComboBox::Listener,
                               public QuerySelectorCompListener,
                               public NorlaItemsList::NorlaItemsListListener,
                               public NorlaPostInit,
                               public TarvoPaginatorListener,
                               public TarvoComponentStatus,
                               public TarvoItemContainer
{
public:
    static constexpr int kListMode = 1;
    static constexpr int kThumbnailsMode = 2;

    NorlaDAMMainComp();
    ~NorlaDAMMainComp() override;

    void GetSelectedItems(std::vector<TarvoItem*>& items) const;
    // Whether the mouse is over a listed binary (a thumbnail tile or an existing row).
    bool IsMouseOverItem() const;
    // Refills the query box with the server's binary queries.
    void FillQueries();

    void resized() override;
    void PostInit() override;
    void RefreshRequested(const juce::ModifierKeys& modifiers) override;
    // Its own ID only: the state is loaded while the browser is built, before the palette
    // holds it, and saved when the palette is gone, so the ancestors' IDs would differ.
    std::wstring GetStatusKey() const override;
    std::wstring GetStatus() const override;
    void SetStatus(const std::wstring& status) override;
    void ItemsChanged(const std::vector<TarvoItem*>& items) override;
    void ItemsAdded(const std::vector<TarvoItem*>& items) override;
    void ItemsRemoved(const std::vector<TarvoItem*>& items) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void QuerySelected(int queryId) override;
    void PageChanged(int newFirstIndex) override;

    QuerySelectorComp& GetQuerySelector() const { return *querySelector_; }
    juce::ComboBox& GetViewModeCombo() const { return *viewModeCombo_; }
    juce::TextButton& GetImportButton() const { return *importButton_; }
    TarvoPaginatorComponent& GetPaginator() const { return *paginator_; }
    NorlaItemsList& GetItemsList() const { return *itemsList_; }

private:
    void ShowMode(int mode);

    std::unique_ptr<QuerySelectorComp> querySelector_;
    std::unique_ptr<juce::ComboBox> viewModeCombo_;
    std::unique_ptr<juce::TextButton> importButton_;
    std::unique_ptr<TarvoPaginatorComponent> paginator_;
    std::unique_ptr<NorlaItemsList> itemsList_;
    int32_t queryId_ = 0;
    // The table's own status, kept while the thumbnails show, so List gets its columns back.
    std::wstring cachedListStatus_;
    std::vector<TarvoItem*> rememberedSelection_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NorlaDAMMainComp)
};
