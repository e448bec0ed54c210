// With JUCE up, as the plug-in makes it when it loads.
#include "tests/support/JuceTestEnvironment.h"

const auto* const environment = AddJuceTestEnvironment({.readyXml = true, .logFolderUnderHome = {}});
