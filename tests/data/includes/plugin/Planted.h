#pragma once
// The plug-in reaching the session substitute itself: what scripts/check-includes must refuse.

#include "session/TarvoSession.h"
