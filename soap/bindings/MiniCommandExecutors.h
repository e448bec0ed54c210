#pragma once
// The executors of the plug-in's own service as they stand, for what puts one back later.

#include "soap/bindings/SoapBindings.h"

// The executor installed for the request type; empty when there is none.
MiniCommandExecutor GetMiniCommandExecutor(long requestType);
