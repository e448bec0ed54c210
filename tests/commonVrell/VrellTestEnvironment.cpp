// With JUCE up; the session's content entities hold XML documents until it goes, so the XML
// library is ready for the whole run, as the plug-in makes it ready when it loads.
#include "tests/support/JuceTestEnvironment.h"

const auto* const environment = AddJuceTestEnvironment({.readyXml = true});
