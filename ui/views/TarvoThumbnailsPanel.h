#pragma once
// The thumbnail mode of an items list: a vertically scrolling grid of equal tiles with the
// list-box selection conventions (Command toggles, Shift selects a range, a popup click on a
// selected tile keeps the selection).

#include "host/ui/LeakDetector.h"
#include "ui/views/TarvoThumbnailViewComp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class TarvoItem;

// The grid's scroller: vertical only, painted in the widget background.
class TarvoThumbnailsViewport final : public juce::Viewport
{
public:
    TarvoThumbnailsViewport();
    void paint(juce::Graphics& g) override;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoThumbnailsViewport)
};

class TarvoThumbnailsPanel final : public juce::Component,
                                   public TarvoThumbnailViewComp::TarvoThumbnailViewCompListener
{
public:
    class TarvoThumbnailsPanelListener
    {
    public:
        virtual ~TarvoThumbnailsPanelListener() = default;
        virtual void SelectionChanged() {}
        virtual void TileClicked(TarvoThumbnailViewComp* tile, const juce::MouseEvent& event) {}
    };

    static constexpr int kTileWidth = 136;
    static constexpr int kTileHeight = 102;

    TarvoThumbnailsPanel();
    ~TarvoThumbnailsPanel() override;

    // The caller relayouts (resized).
    void AddItem(TarvoItem* item);
    void RemoveItem(TarvoItem* item);
    void ClearTiles();
    void DeselectAll();
    // An index outside the grid is ignored; no listener is told.
    void Select(int index);
    void GetSelectedTiles(juce::Array<TarvoThumbnailViewComp*>& tiles) const;
    void GetSelectedItems(std::vector<TarvoItem*>& items) const;
    // The last clicked tile's item, or null.
    TarvoItem* GetSelectedItem() const;
    void AddListener(TarvoThumbnailsPanelListener* listener);
    void RemoveListener(TarvoThumbnailsPanelListener* listener)
    {
        listeners_.removeFirstMatchingValue(listener);
    }

    int GetTileCount() const { return tiles_.size(); }
    TarvoThumbnailViewComp* GetTile(int index) const { return tiles_[index]; }
    juce::Viewport& GetViewport() { return viewport_; }

    void resized() override;
    void paintOverChildren(juce::Graphics& g) override;
    void TileClicked(TarvoThumbnailViewComp* tile, const juce::MouseEvent& event) override;

private:
    void ApplyClickToSelection(TarvoThumbnailViewComp* tile, const juce::ModifierKeys& modifiers);

    TarvoThumbnailsViewport viewport_;
    juce::OwnedArray<TarvoThumbnailViewComp> tiles_;
    TarvoThumbnailViewComp* anchor_ = nullptr;
    juce::Array<TarvoThumbnailsPanelListener*> listeners_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoThumbnailsPanel)
};
