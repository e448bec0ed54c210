#pragma once
// The binary file types the server offers (its file-type list), each asked for where it is
// needed: the query objects list one per type, the asset import offers them in its dialog.

#include <cstdint>
#include <string>
#include <vector>

struct ServerFileType
{
    int32_t id = 0;
    std::wstring name;
};

// In the server's order; empty when the server cannot be asked (the call reports its error).
std::vector<ServerFileType> FetchServerFileTypes();
