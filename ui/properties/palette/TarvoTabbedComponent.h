#pragma once
// Tabs on top that tell their listeners which tab became current, and keep every tab in the
// scheme's widget background.

#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TarvoTabbedComponent final : public juce::TabbedComponent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void CurrentTabChanged(int newTabIndex) = 0;
    };

    TarvoTabbedComponent();
    void AddListener(Listener* listener) { listeners_.add(listener); }
    void RemoveListener(Listener* listener) { listeners_.remove(listener); }

    void lookAndFeelChanged() override;
    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    juce::ListenerList<Listener> listeners_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoTabbedComponent)
};
