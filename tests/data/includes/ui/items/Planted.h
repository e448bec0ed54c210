#pragma once
// An item that draws: what scripts/check-includes must refuse in the items model.

#include <juce_gui_basics/juce_gui_basics.h>
