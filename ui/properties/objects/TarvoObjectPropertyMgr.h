#pragma once
// The process-wide registry of object-kind descriptions, keyed by kind code.

#include "ui/properties/objects/TarvoObjectProperty.h"

#include <map>
#include <memory>

class TarvoObjectPropertyMgr
{
public:
    // Built on first use; the constructors of some kinds ask the server for their aux-data
    // definitions then.
    static TarvoObjectPropertyMgr& Instance();
    // Owned by the manager; null for a kind without description.
    const TarvoObjectProperty* GetObjectProperty(int32_t kind) const;

private:
    TarvoObjectPropertyMgr();

    std::map<int32_t, std::unique_ptr<TarvoObjectProperty>> kinds_;
};
