#pragma once
// A handle reaching up into the document model: what scripts/check-includes must refuse.

#include "commonVrell/document/KivraDocument.h"
