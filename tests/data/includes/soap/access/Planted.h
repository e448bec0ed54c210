#pragma once
// The wire level reaching the login session: what scripts/check-includes must refuse.

#include "soap/session/TarvoLoginData.h"
