#include "runner/MainWindow.h"

MainWindow::MainWindow(juce::Component& content, std::function<void()> onClose)
    : juce::DocumentWindow("Tarvo host",
                           juce::Desktop::getInstance().getDefaultLookAndFeel().findColour(
                               juce::ResizableWindow::backgroundColourId),
                           juce::DocumentWindow::allButtons, false),
      onClose_(std::move(onClose))
{
    // Onto the desktop once it has its place: JUCE maps a window on the desktop whenever its
    // title bar or its resizing changes.
    setUsingNativeTitleBar(true);
    setContentNonOwned(&content, true);
    setResizable(true, false);
    // Centred in what the screen leaves beside a column of palettes on its right.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const juce::Rectangle<int> area = display != nullptr ? display->userArea : getBounds();
    const int room = std::max(area.getWidth() - getWidth() - kPaletteColumn, 0);
    setTopLeftPosition(area.getX() + room / 2, area.getY() + std::max(area.getHeight() - getHeight(), 0) / 2);
    addToDesktop();
    setVisible(true);
}

MainWindow::~MainWindow()
{
    clearContentComponent();
}

void MainWindow::closeButtonPressed()
{
    onClose_();
}

void MainWindow::lookAndFeelChanged()
{
    juce::DocumentWindow::lookAndFeelChanged();
    setBackgroundColour(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}
