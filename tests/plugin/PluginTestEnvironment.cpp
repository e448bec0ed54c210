// The plug-in is loaded with JUCE up, its log where its load puts it.
#include "tests/support/JuceTestEnvironment.h"

const auto* const environment = AddJuceTestEnvironment({.logFolderUnderHome = "tarvologs"});
