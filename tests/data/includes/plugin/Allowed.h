#pragma once
// The plug-in reaches the session through its interfaces: not refused.

#include "session/api/SessionInterfaceIDs.h"
