#pragma once
// Identity and numbers of the substitute host: UIDs, UID references and lists, and the
// IDs by which plug-in implementations and interfaces are registered.

#include <cstdint>
#include <vector>

#define TARVO_HOST_API __attribute__((visibility("default")))

namespace host
{
using UID = uint32_t;
using InterfaceID = uint32_t;
using ImplementationID = uint32_t;
using PluginID = uint32_t;
using ActionID = uint32_t;
using ServiceID = uint32_t;

inline constexpr UID kInvalidUID = 0;

class Database;

// An object of one database; the null reference has no database.
struct UIDRef
{
    Database* database = nullptr;
    UID uid = kInvalidUID;

    bool IsNull() const { return database == nullptr || uid == kInvalidUID; }
    friend bool operator==(const UIDRef&, const UIDRef&) = default;
};

// UIDs of one database.
struct UIDList
{
    Database* database = nullptr;
    std::vector<UID> uids;

    std::size_t size() const { return uids.size(); }
    bool empty() const { return uids.empty(); }
    UIDRef GetRef(std::size_t index) const { return {database, uids.at(index)}; }
};
} // namespace host
