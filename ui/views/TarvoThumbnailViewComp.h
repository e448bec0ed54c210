/*
 * Declares the tile and the listener interface through which it reports clicks and hovering, with
 * its sizes shared as constants.
 */
#pragma once
// One tile of the thumbnail grid: the item's picture and name. The picture is read at the
// tile's first paint, so a page of thousands of items decodes only the tiles that are shown.

#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TarvoItem;

class TarvoThumbnailViewComp final : public juce::Component
{
public:
    class TarvoThumbnailViewCompListener
    {
    public:
        // The handlers have empty bodies, so a listener overrides just the ones it needs.
        virtual ~TarvoThumbnailViewCompListener() = default;
        virtual void TileClicked(TarvoThumbnailViewComp* tile, const juce::MouseEvent& event) {}
        virtual void TileEntered(TarvoThumbnailViewComp* tile, const juce::MouseEvent& event) {}
        virtual void TileExited(TarvoThumbnailViewComp* tile, const juce::MouseEvent& event) {}
    };

    static constexpr int kImageMargin = 7;
    static constexpr int kBorder = 3;
    static constexpr int kLabelHeight = 20;

    // The item must not be null, as the constructor uses it at once.
    explicit TarvoThumbnailViewComp(TarvoItem* item);
    ~TarvoThumbnailViewComp() override;

    // The pointer is borrowed: a caller that keeps it beyond the tile's life needs its own Retain.
    TarvoItem* GetItem() const { return item_; }
    bool IsSelected() const { return selected_; }
    void SetSelected(bool selected);
    void AddListener(TarvoThumbnailViewCompListener* listener) { listeners_.addIfNotAlreadyThere(listener); }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

private:
    juce::Colour BackgroundColour() const;
    void NotifyClicked(const juce::MouseEvent& event);

    TarvoItem* item_;
    juce::Image image_;
    // Tells a picture not yet asked for from one that was asked for and came back invalid.
    bool imageRead_ = false;
    juce::String label_;
    bool selected_ = false;
    // True between a press on a selected tile and its release, drag or exit.
    bool pendingClick_ = false;
    // Not owned; a listener has to outlive the tile, as there is no call to remove it.
    juce::Array<TarvoThumbnailViewCompListener*> listeners_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoThumbnailViewComp)
};
