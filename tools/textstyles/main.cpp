// tarvo-textstyles: a story of a document to content XML and back (see TextStylesCommand.h).
#include "tools/textstyles/TextStylesCommand.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    return RunTextStylesCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
