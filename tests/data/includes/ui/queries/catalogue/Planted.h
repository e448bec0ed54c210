#pragma once
// A query field that leans on JUCE: what scripts/check-includes must refuse in the catalogue.

#include <juce_core/juce_core.h>
