#pragma once
// The document model over the rooms below it: not refused.

#include "commonVrell/repository/KivraRepositorioLocal.h"
