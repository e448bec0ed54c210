/*
 * Stores each notice before calling the listener, which therefore finds it in the list already; Of
 * throws std::bad_cast for any other tag utilities.
 */
#include "session/SessionTagLinkNotices.h"

namespace tarvo::session
{
void SessionTagLinkNotices::LinkChanged(uint32_t objectType, int32_t objectId, int32_t tagIndex)
{
    const TarvoTextTag tag{objectType, objectId, tagIndex};
    linkChanges_.push_back(tag);
    if (listener_)
        listener_(tag);
}

SessionTagLinkNotices& SessionTagLinkNotices::Of(SessionTagUtils& tagUtils)
{
    return dynamic_cast<SessionTagLinkNotices&>(tagUtils);
}
} // namespace tarvo::session
