// The host's windows and palettes run with JUCE up.
#include "tests/support/JuceTestEnvironment.h"

const auto* const environment = AddJuceTestEnvironment();
