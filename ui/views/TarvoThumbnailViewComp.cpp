/*
 * Draws one item as a picture with a name below and turns mouse events into calls to its
 * listeners. The item is retained from construction to destruction, so it outlives its removal
 * elsewhere. The tile does not decide its own selection: it reports a click, and whoever listens
 * calls SetSelected, which repaints.
 */
#include "ui/views/TarvoThumbnailViewComp.h"

#include "common/ui/TarvoColourId.h"
#include "ui/displays/JuceIcons.h"
#include "ui/displays/TarvoItemDisplay.h"
#include "ui/items/TarvoItem.h"
#include "ui/views/TarvoThumbnailsPanel.h"

TarvoThumbnailViewComp::TarvoThumbnailViewComp(TarvoItem* item) : item_(item)
{
    item_->Retain();
    // The name is copied once, so a later renaming does not show in an existing tile.
    label_ = juce::String(item_->GetName().c_str());
}

TarvoThumbnailViewComp::~TarvoThumbnailViewComp()
{
    item_->Release();
}

void TarvoThumbnailViewComp::SetSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    repaint();
}

juce::Colour TarvoThumbnailViewComp::BackgroundColour() const
{
    if (!selected_)
        return findColour(TarvoColourId::WidgetBackground);
    juce::Colour fill = findColour(TarvoColourId::SelectedRowFill);
    // The selection fades to 60 percent of its opacity when neither the panel nor a child of it
    // has the keyboard focus. A tile outside a panel keeps the full colour.
    if (auto* panel = findParentComponentOfClass<TarvoThumbnailsPanel>();
        panel != nullptr && !panel->hasKeyboardFocus(true))
        fill = fill.withMultipliedAlpha(0.6f);
    return fill;
}

void TarvoThumbnailViewComp::paint(juce::Graphics& g)
{
    if (!imageRead_)
    {
        // Set before the attempt, so an item without a display or thumbnail is not asked again at
        // each paint.
        imageRead_ = true;
        if (TarvoItemDisplay* display = TarvoItemDisplay::ForType(item_->GetType()))
            image_ = display->GetThumbnail(item_);
    }
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(BackgroundColour());
    // In a tile of 100 x 120 the fill starts at 3, 3 and measures 94 x 94, and the picture area
    // starts at 7, 7 and measures 86 x 86; both leave 20 pixels for the label.
    g.fillRect(kBorder, kBorder, w - 2 * kBorder, h - 2 * kBorder - kLabelHeight);
    g.setColour(findColour(TarvoColourId::DefaultText));
    if (image_.isValid())
        g.drawImageWithin(image_, kImageMargin, kImageMargin, w - 2 * kImageMargin,
                          h - 2 * kImageMargin - kLabelHeight, juce::RectanglePlacement::centred);
    else
    {
        // The sizes are held at 0 or more, as a very small tile would otherwise give a negative
        // box.
        const juce::Rectangle<float> box(5.0f, 5.0f, float(std::max(0, w - 10)),
                                         float(std::max(0, h - kBorder - kLabelHeight - 10)));
        const juce::Path& icon = JuceIcons::Instance().GetNoImageIcon();
        g.fillPath(icon, icon.getTransformToScaleToFit(box, true));
    }
    // One line at full character width: a long name is cut short instead of squeezed.
    if (label_.isNotEmpty())
        g.drawFittedText(label_, kBorder, h - 24, w - 2 * kImageMargin, kLabelHeight,
                         juce::Justification::centred, 1, 1.0f);
}

void TarvoThumbnailViewComp::NotifyClicked(const juce::MouseEvent& event)
{
    // A listener may delete tiles; this one lives on while the panel holds it.
    const auto listeners = listeners_;
    for (TarvoThumbnailViewCompListener* listener : listeners)
        listener->TileClicked(this, event);
}

void TarvoThumbnailViewComp::mouseDown(const juce::MouseEvent& event)
{
    // A press on a selected tile waits for the release, so a drag keeps the selection.
    if (selected_)
        pendingClick_ = true;
    else
        NotifyClicked(event);
}

void TarvoThumbnailViewComp::mouseDrag(const juce::MouseEvent& event)
{
    // The small jitter of an ordinary click does not count as a drag, so the held click survives
    // it.
    if (event.mouseWasDraggedSinceMouseDown())
        pendingClick_ = false;
}

void TarvoThumbnailViewComp::mouseUp(const juce::MouseEvent& event)
{
    if (pendingClick_)
    {
        pendingClick_ = false;
        NotifyClicked(event);
    }
}

void TarvoThumbnailViewComp::mouseEnter(const juce::MouseEvent& event)
{
    for (TarvoThumbnailViewCompListener* listener : listeners_)
        listener->TileEntered(this, event);
}

void TarvoThumbnailViewComp::mouseExit(const juce::MouseEvent& event)
{
    // A click still held back is dropped when the pointer leaves.
    pendingClick_ = false;
    for (TarvoThumbnailViewCompListener* listener : listeners_)
        listener->TileExited(this, event);
}
