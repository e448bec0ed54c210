#pragma once
// The text styles reaching sideways into the handles: what scripts/check-includes must refuse.

#include "commonVrell/handles/VrellPage.h"
