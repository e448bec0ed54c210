#pragma once
// The content manager reaching up into the orders: what scripts/check-includes must refuse.

#include "commonVrell/orders/KivraOrden.h"
