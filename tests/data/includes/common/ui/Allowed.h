#pragma once
// The UI toolkit stands over the host: not the foundation's rule.

#include "host/ui/FrontEnd.h"
