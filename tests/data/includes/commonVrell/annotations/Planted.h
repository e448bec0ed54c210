#pragma once
// Annotations reaching across into the content manager: what scripts/check-includes must refuse.

#include "commonVrell/ContentManager/ContentSchema.h"
