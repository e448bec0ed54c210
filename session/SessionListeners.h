#pragma once
// The listeners of one session interface: each kept once, not owned, and told in the order they
// came. A listener may leave while being told: the report goes over a copy of the list, and a
// listener that left before its turn is skipped.

#include <algorithm>
#include <vector>

namespace tarvo::session
{
template <class L>
class SessionListeners
{
public:
    void Add(L* listener)
    {
        if (listener != nullptr && std::find(list_.begin(), list_.end(), listener) == list_.end())
            list_.push_back(listener);
    }
    void Remove(L* listener) { std::erase(list_, listener); }
    std::size_t Count() const { return list_.size(); }

    template <class Report>
    void Tell(Report report) const
    {
        const std::vector<L*> now = list_;
        for (L* listener : now)
            if (std::find(list_.begin(), list_.end(), listener) != list_.end())
                report(*listener);
    }

private:
    std::vector<L*> list_;
};
} // namespace tarvo::session
