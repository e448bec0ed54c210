// The shared JUCE library has no code of its own: it only carries the modules.
#include <juce_core/juce_core.h>
