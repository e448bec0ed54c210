#pragma once
// The server's notice that another user checked a document in: when the copy open here is older
// than the server's, the user is asked whether to merge the newer version into it.

#include <cstdint>

void HandleServerCheckinNotice(int32_t docId);
