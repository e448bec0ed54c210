/*
 * Exchanges both process-wide lookup objects for this object's own on construction and restores
 * the previous ones on destruction.
 */
#include "soap/lookups/ScopedFreshLookups.h"

ScopedFreshLookups::ScopedFreshLookups()
    : previousWorkflows_(TarvoCEManager::Substitute(&workflows_)),
      previousGlobal_(TarvoGlobalData::Substitute(&global_))
{
}

ScopedFreshLookups::~ScopedFreshLookups()
{
    TarvoGlobalData::Substitute(previousGlobal_);
    TarvoCEManager::Substitute(previousWorkflows_);
}
