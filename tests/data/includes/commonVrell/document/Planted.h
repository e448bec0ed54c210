#pragma once
// The document model reaching up into the orders: what scripts/check-includes must refuse.

#include "commonVrell/orders/KivraOrden.h"
