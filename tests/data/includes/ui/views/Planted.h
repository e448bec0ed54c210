#pragma once
// A view that reaches up into the plug-in: what scripts/check-includes must refuse.

#include "plugin/NorlaPlugin.h"
