// The preview's zoom buttons, in a row for a bar at the top or bottom, in a column at a side.
#include "ui/views/TarvoImagePreviewComponent.h"

#include "common/MessageCatalog.h"
#include "common/ui/TarvoColourId.h"

namespace
{
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 20;
// Pitches run from one button's edge to the same edge of the next, so both leave a 20 px gap: 80 -
// 60 across and 40 - 20 down.
constexpr int kRowPitch = 80;
constexpr int kColumnPitch = 40;
} // namespace

// Must not call the owner here: bar_ is declared before the owner's zoom and layout fields, which
// are not yet initialised while this runs.
TarvoImagePreviewComponent::PreviewBar::PreviewBar(TarvoImagePreviewComponent& owner) : owner_(owner)
{
    const std::pair<juce::TextButton*, std::pair<const char*, const wchar_t*>> buttons[] = {
        {&zoomIn_, {"btZoomIn", L"Zoom In"}},
        {&zoomOut_, {"btZoomOut", L"Zoom Out"}},
        {&zoomFit_, {"btZoomFit", L"Fit Size"}},
        {&sized_, {"btSized", L"1:1"}},
    };
    for (const auto& [button, texts] : buttons)
    {
        // The same untranslated text serves as name and id, so both stay the same in every
        // language; the label alone is translated.
        button->setName(texts.first);
        button->setComponentID(texts.first);
        button->setButtonText(juce::String(TranslateText(texts.second).c_str()));
        button->addListener(this);
        addAndMakeVisible(*button);
    }
}

void TarvoImagePreviewComponent::PreviewBar::UpdateButtons(float zoom, bool fit)
{
    zoomIn_.setEnabled(zoom < kMaxZoom);
    zoomOut_.setEnabled(zoom > kMinZoom);
    zoomFit_.setEnabled(!fit);
    // A fit can land on zoom 1 too, so 1:1 stays available in fit mode, where it ends the fitting.
    sized_.setEnabled(fit || zoom != 1.0f);
}

void TarvoImagePreviewComponent::PreviewBar::paint(juce::Graphics& g)
{
    g.fillAll(findColour(TarvoColourId::WidgetBackground));
}

void TarvoImagePreviewComponent::PreviewBar::resized()
{
    juce::TextButton* order[] = {&zoomIn_, &sized_, &zoomFit_, &zoomOut_};
    const bool row = layout_ == kBarTop || layout_ == kBarBottom;
    const int rowWidth = 3 * kRowPitch + kButtonWidth;
    const int columnHeight = 3 * kColumnPitch + kButtonHeight;
    // Four buttons in a row span 3 * 80 + 60 = 300 px, so a bar 400 wide puts them at 50, 130, 210
    // and 290. A bar narrower than 300 gives a negative start and cuts off both ends.
    const int x0 = row ? (getWidth() - rowWidth) / 2 : (getWidth() - kButtonWidth) / 2;
    const int y0 = row ? (getHeight() - kButtonHeight) / 2 : (getHeight() - columnHeight) / 2;
    for (int i = 0; i < 4; ++i)
        order[i]->setBounds(row ? x0 + i * kRowPitch : x0, row ? y0 : y0 + i * kColumnPitch, kButtonWidth,
                            kButtonHeight);
}

void TarvoImagePreviewComponent::PreviewBar::buttonClicked(juce::Button* button)
{
    if (button == &zoomIn_)
        owner_.ChangeZoom(kZoomStep);
    else if (button == &zoomOut_)
        owner_.ChangeZoom(-kZoomStep);
    else if (button == &zoomFit_)
        owner_.SetFit();
    else if (button == &sized_)
        owner_.SetOriginalSize();
}
