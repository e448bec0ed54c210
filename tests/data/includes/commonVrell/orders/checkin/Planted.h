#pragma once
// The check-in reaching up into the companion's service: what scripts/check-includes must refuse.

#include "commonVrell/service/KivraMiniRequests.h"
