// The session's frames run with JUCE up; it installs no X error handler of its own.
#include "tests/support/JuceTestEnvironment.h"

const auto* const environment = AddJuceTestEnvironment({.tolerateXErrors = false});
