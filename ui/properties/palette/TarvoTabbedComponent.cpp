/*
 * Reports each change of the current tab to the listeners after the base class has handled it, and
 * gives the tabs their background again when the look and feel changes, since each tab stores its
 * own colour.
 */
#include "ui/properties/palette/TarvoTabbedComponent.h"

#include "common/ui/TarvoColourId.h"

TarvoTabbedComponent::TarvoTabbedComponent() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop) {}

void TarvoTabbedComponent::lookAndFeelChanged()
{
    for (int i = 0; i < getNumTabs(); ++i)
        setTabBackgroundColour(i, findColour(TarvoColourId::WidgetBackground));
    juce::TabbedComponent::lookAndFeelChanged();
}

void TarvoTabbedComponent::currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    juce::TabbedComponent::currentTabChanged(newCurrentTabIndex, newCurrentTabName);
    // A listener may delete these tabs; the checker then ends the calls.
    juce::Component::BailOutChecker checker(this);
    listeners_.callChecked(checker, [newCurrentTabIndex](Listener& listener)
                           { listener.CurrentTabChanged(newCurrentTabIndex); });
}
