// The dialogs and layout managers run with JUCE up.
#include "tests/support/JuceTestEnvironment.h"

const auto* const environment = AddJuceTestEnvironment();
