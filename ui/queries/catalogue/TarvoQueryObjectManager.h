#pragma once
// The query objects of the process by (object kind, sub-kind id), built on first use from the
// built-in tables and the server's function-object types, workflows and binary file types.
// Nothing changes afterwards until the process ends.

#include "ui/queries/catalogue/TarvoQueryObject.h"

#include <map>
#include <memory>
#include <utility>

class TarvoQueryObjectManager
{
public:
    static TarvoQueryObjectManager& Instance();
    virtual ~TarvoQueryObjectManager();

    // The field of that column in the object of exactly that kind and sub-kind; null when
    // either is missing. The manager keeps ownership.
    const TarvoCQueryField* FindField(int32_t objectKind, int32_t subKindId, int32_t column) const;
    const TarvoCQueryObject* FindObject(int32_t objectKind, int32_t subKindId) const;

private:
    TarvoQueryObjectManager();
    void File(TarvoCQueryObject* object);

    std::map<std::pair<int32_t, int32_t>, std::unique_ptr<TarvoCQueryObject>> objects_;
};
