/*
 * Lays tiles out in a scrolling grid and keeps their selection. A click travels from the tile to
 * TileClicked, which changes the selection by the modifier keys, moves the anchor and then tells
 * the panel's listeners. The selection itself lives in the tiles, while anchor_ marks the last
 * clicked one as the start of a range.
 */
#include "ui/views/TarvoThumbnailsPanel.h"

#include "common/ui/TarvoColourId.h"
#include "ui/items/TarvoItem.h"

TarvoThumbnailsViewport::TarvoThumbnailsViewport() : juce::Viewport(juce::String())
{
    // Opaque promises that the whole area is painted, which the fillAll in paint() keeps.
    setOpaque(true);
    setWantsKeyboardFocus(false);
    setScrollBarsShown(true, false);
    auto* content = new juce::Component();
    content->setWantsKeyboardFocus(false);
    // The viewport takes ownership of the content component.
    setViewedComponent(content, true);
}

void TarvoThumbnailsViewport::paint(juce::Graphics& g)
{
    g.fillAll(findColour(TarvoColourId::WidgetBackground));
}

TarvoThumbnailsPanel::TarvoThumbnailsPanel()
{
    setWantsKeyboardFocus(true);
    addAndMakeVisible(viewport_);
}

TarvoThumbnailsPanel::~TarvoThumbnailsPanel()
{
    ClearTiles();
}

// tiles_ owns the tile and the content component merely shows it. The tile has no size until
// resized() next runs.
void TarvoThumbnailsPanel::AddItem(TarvoItem* item)
{
    auto* tile = tiles_.add(new TarvoThumbnailViewComp(item));
    tile->AddListener(this);
    viewport_.getViewedComponent()->addAndMakeVisible(tile);
}

void TarvoThumbnailsPanel::RemoveItem(TarvoItem* item)
{
    // Compares ids, so another object standing for the same item also finds its tile.
    for (int i = 0; i < tiles_.size(); ++i)
        if (tiles_[i]->GetItem()->GetId() == item->GetId())
        {
            // The anchor must be cleared before its tile is deleted, or it would dangle.
            if (anchor_ == tiles_[i])
                anchor_ = nullptr;
            tiles_.remove(i);
            return;
        }
}

void TarvoThumbnailsPanel::ClearTiles()
{
    anchor_ = nullptr;
    tiles_.clear();
}

void TarvoThumbnailsPanel::DeselectAll()
{
    for (TarvoThumbnailViewComp* tile : tiles_)
        tile->SetSelected(false);
}

void TarvoThumbnailsPanel::Select(int index)
{
    if (juce::isPositiveAndBelow(index, tiles_.size()))
        tiles_[index]->SetSelected(true);
}

// Appends to the array without emptying it first.
void TarvoThumbnailsPanel::GetSelectedTiles(juce::Array<TarvoThumbnailViewComp*>& tiles) const
{
    for (TarvoThumbnailViewComp* tile : tiles_)
        if (tile->IsSelected())
            tiles.add(tile);
}

void TarvoThumbnailsPanel::GetSelectedItems(std::vector<TarvoItem*>& items) const
{
    for (TarvoThumbnailViewComp* tile : tiles_)
        if (tile->IsSelected())
            items.push_back(tile->GetItem());
}

TarvoItem* TarvoThumbnailsPanel::GetSelectedItem() const
{
    return anchor_ != nullptr ? anchor_->GetItem() : nullptr;
}

void TarvoThumbnailsPanel::AddListener(TarvoThumbnailsPanelListener* listener)
{
    if (listener != nullptr)
        listeners_.addIfNotAlreadyThere(listener);
}

void TarvoThumbnailsPanel::resized()
{
    viewport_.setBounds(getLocalBounds());
    int x = 0;
    int y = 0;
    int bottom = 0;
    for (TarvoThumbnailViewComp* tile : tiles_)
    {
        tile->setBounds(x, y, kTileWidth, kTileHeight);
        bottom = y + kTileHeight;
        x += kTileWidth;
        // Wraps when one more tile would not fit: in a panel 3.5 tiles wide the fourth starts a
        // new row. A panel narrower than a tile still gets one per row.
        if (x + kTileWidth > getWidth())
        {
            x = 0;
            y += kTileHeight;
        }
    }
    // The height comes from the last tile placed, so a row that is exactly full adds no blank row
    // below.
    viewport_.getViewedComponent()->setSize(getWidth(), bottom);
}

void TarvoThumbnailsPanel::paintOverChildren(juce::Graphics& g)
{
    g.setColour(findColour(TarvoColourId::Outline));
    g.drawRect(getLocalBounds(), 1);
}

void TarvoThumbnailsPanel::ApplyClickToSelection(TarvoThumbnailViewComp* tile,
                                                 const juce::ModifierKeys& modifiers)
{
    if (modifiers.isCommandDown())
    {
        tile->SetSelected(!tile->IsSelected());
        return;
    }
    if (modifiers.isShiftDown())
    {
        DeselectAll();
        const int clicked = tiles_.indexOf(tile);
        // The range works in both directions: anchor 5 and a click on 2 select 2 to 5. Without an
        // anchor only the clicked tile is selected.
        const int anchor = anchor_ != nullptr ? tiles_.indexOf(anchor_) : clicked;
        for (int i = std::min(anchor, clicked); i <= std::max(anchor, clicked); ++i)
            Select(i);
        return;
    }
    // A popup click on a selected tile keeps the whole selection, so the menu can act on all of
    // it.
    if (!(tile->IsSelected() && modifiers.isPopupMenu()))
    {
        DeselectAll();
        tile->SetSelected(true);
    }
}

void TarvoThumbnailsPanel::TileClicked(TarvoThumbnailViewComp* tile, const juce::MouseEvent& event)
{
    ApplyClickToSelection(tile, event.mods);
    // Moved only after the selection is changed, because a shift click needs the previous anchor.
    anchor_ = tile;
    const auto listeners = listeners_;
    // All listeners learn of the new selection before any of them handles the click.
    for (TarvoThumbnailsPanelListener* listener : listeners)
        listener->SelectionChanged();
    for (TarvoThumbnailsPanelListener* listener : listeners)
        listener->TileClicked(tile, event);
}
