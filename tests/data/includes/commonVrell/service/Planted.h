#pragma once
// The companion's service reaching up into the items: what scripts/check-includes must refuse.

#include "ui/items/TarvoItem.h"
