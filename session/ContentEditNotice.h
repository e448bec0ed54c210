#pragma once
// Who hears of an edit of an entity's content that the record's holders mark (a node added,
// removed, retagged or given text): the session, which keeps the edit with the open documents
// whose saves keep it. Records outlive the content manager when their holders release them
// later: the manager stops the notice when it goes.

#include <cstdint>
#include <functional>
#include <utility>

namespace tarvo::session
{
class ContentEditNotice
{
public:
    // Replaces the listener; an empty one hears nothing.
    void Listen(std::function<void(int32_t eiId)> listener) { listener_ = std::move(listener); }
    void Tell(int32_t eiId) const
    {
        if (listener_)
            listener_(eiId);
    }

private:
    std::function<void(int32_t eiId)> listener_;
};
} // namespace tarvo::session
