#pragma once
// Whether bytes received over the wire are a host file: a SQLite database that carries the host's
// application id in its header.

#include "host/files/HostFileFormat.h"

#include <string>

inline bool IsHostFileBytes(const std::string& bytes)
{
    static const std::string kSqliteMagic("SQLite format 3\0", 16);
    constexpr std::size_t kApplicationIdOffset = 68;
    if (bytes.size() < kApplicationIdOffset + 4 || bytes.compare(0, kSqliteMagic.size(), kSqliteMagic) != 0)
        return false;
    uint32_t id = 0;
    for (std::size_t i = 0; i < 4; ++i)
        id = (id << 8) | static_cast<unsigned char>(bytes[kApplicationIdOffset + i]);
    return id == host::hostfile::kApplicationId;
}
