#pragma once
// The plug-in's look-and-feel as JUCE's default while this lives, as the loaded plug-in installs
// it: the program's own colour ids resolve only there. Declare it before the components it
// serves, so they go first.

#include "common/ui/TarvoLookAndFeel.h"

class ScopedTarvoLookAndFeel
{
public:
    ScopedTarvoLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel_); }
    ~ScopedTarvoLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
    ScopedTarvoLookAndFeel(const ScopedTarvoLookAndFeel&) = delete;
    ScopedTarvoLookAndFeel& operator=(const ScopedTarvoLookAndFeel&) = delete;

    TarvoLookAndFeel& Get() { return lookAndFeel_; }

private:
    TarvoLookAndFeel lookAndFeel_{true};
};
