// The error display shows its dialogs with JUCE up.
#include "tests/support/JuceTestEnvironment.h"

const auto* const environment = AddJuceTestEnvironment();
