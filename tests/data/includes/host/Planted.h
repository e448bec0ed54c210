#pragma once
// The host reaching into the plug-in: what scripts/check-includes must refuse.

#include "plugin/NorlaPlugin.h"
