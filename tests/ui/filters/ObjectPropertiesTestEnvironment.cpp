// With JUCE up and the XML library ready, as the plug-in makes it when it loads.
#include "tests/support/JuceTestEnvironment.h"

const auto* const environment = AddJuceTestEnvironment({.readyXml = true, .logFolderUnderHome = {}});
