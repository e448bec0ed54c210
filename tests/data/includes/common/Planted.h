#pragma once
// A foundation helper that reaches the host: what scripts/check-includes must refuse.

#include "host/kernel/Session.h"
