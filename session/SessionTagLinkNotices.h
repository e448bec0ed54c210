#pragma once
// The session's tag utilities with the link notices of tagged frames: each notice is kept in
// order for whoever wants to see them (tests), and passed to a listener (the runner's log).

#include "session/SessionTagUtils.h"
#include "session/api/ITarvoTagLinkNotice.h"

#include <functional>
#include <vector>

namespace tarvo::session
{
class SessionTagLinkNotices : public SessionTagUtils, public ITarvoTagLinkNotice
{
public:
    void LinkChanged(uint32_t objectType, int32_t objectId, int32_t tagIndex) override;

    const std::vector<TarvoTextTag>& GetLinkChanges() const { return linkChanges_; }
    void SetLinkChangeListener(std::function<void(const TarvoTextTag&)> listener)
    {
        listener_ = std::move(listener);
    }
    // The tag utilities of a session, which are always these.
    static SessionTagLinkNotices& Of(SessionTagUtils& tagUtils);

private:
    std::vector<TarvoTextTag> linkChanges_;
    std::function<void(const TarvoTextTag&)> listener_;
};
} // namespace tarvo::session
