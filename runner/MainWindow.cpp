#include "runner/MainWindow.h"

MainWindow::MainWindow(juce::Component& content, std::function<void()> onQuit)
    : juce::DocumentWindow("Tarvo host",
                           juce::Desktop::getInstance().getDefaultLookAndFeel().findColour(
                               juce::ResizableWindow::backgroundColourId),
                           juce::DocumentWindow::allButtons),
      onQuit_(std::move(onQuit))
{
    setUsingNativeTitleBar(true);
    setContentNonOwned(&content, true);
    setResizable(true, false);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

MainWindow::~MainWindow()
{
    clearContentComponent();
}

void MainWindow::closeButtonPressed()
{
    onQuit_();
}

void MainWindow::lookAndFeelChanged()
{
    juce::DocumentWindow::lookAndFeelChanged();
    setBackgroundColour(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}
