#pragma once
// Which item class serves which object kind: the one table the factory consults.

#include <cstdint>

class SOBase;
class TarvoItem;

struct TarvoItemKind
{
    int32_t kind;
    // A new item built from a record of the kind, with one reference.
    TarvoItem* (*make)(const SOBase& record);
    // An item with only its kind set, never cached (for its type name).
    TarvoItem* (*makeBlank)();
};

// Null for kinds without items (none, folders, advance pages, auxiliary data, unknown kinds).
const TarvoItemKind* FindItemKind(int32_t kind);
