#pragma once
// Empty lookup tables in the place of the process's own while the object lives: the workflows
// and the global tables are fetched anew from the server at hand. The process keeps its tables
// for its whole life, so a test that reads them through Instance() would otherwise see what an
// earlier test's server answered. Scopes nest; the innermost is in force.

#include "soap/lookups/TarvoCEManager.h"
#include "soap/lookups/TarvoGlobalData.h"

class ScopedFreshLookups
{
public:
    ScopedFreshLookups();
    ~ScopedFreshLookups();
    ScopedFreshLookups(const ScopedFreshLookups&) = delete;
    ScopedFreshLookups& operator=(const ScopedFreshLookups&) = delete;

private:
    TarvoCEManager workflows_;
    TarvoGlobalData global_;
    TarvoCEManager* previousWorkflows_;
    TarvoGlobalData* previousGlobal_;
};
