#pragma once
// The fixed English message of each server error code 1 to 69, a message-catalogue key. Codes
// 44 and 45 have none.

#include <cstdint>

// The message key of the code; null for codes without one.
const char* GetServerErrorMessage(int32_t code);
