#include "soap/access/AnswerIdWalks.h"

#include <limits>

namespace
{
constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();

// The envelope, its header and its body hold the message's values, not a list's items.
constexpr unsigned kFirstListLevel = 3;

std::size_t Sum(std::size_t a, std::size_t b)
{
    return a > kMost - b ? kMost : a + b;
}

std::size_t Product(std::size_t a, std::size_t b)
{
    return a != 0 && b > kMost / a ? kMost : a * b;
}
} // namespace

void AnswerIdWalks::Begin()
{
    open_.clear();
    marks_ = taken_ = openItems_ = 0;
}

// One walk: every id, and a place waiting in one for each reference, at the most one of each per
// mark.
void AnswerIdWalks::EndListsBelow(unsigned level)
{
    while (!open_.empty() && open_.back().level > level)
    {
        const List& list = open_.back();
        if (list.walks)
        {
            taken_ = Sum(taken_, Product(list.items, 2 * marks_));
            openItems_ -= list.items;
        }
        open_.pop_back();
    }
}

void AnswerIdWalks::ElementBegins(unsigned level, bool marked, bool hasContent, bool outsideBlocks)
{
    EndListsBelow(level);
    if (marked)
        ++marks_;
    if (!open_.empty() && open_.back().level == level && open_.back().walks)
    {
        ++open_.back().items;
        ++openItems_;
    }
    if (outsideBlocks)
        taken_ = Sum(taken_, 2 * marks_);
    if (hasContent)
        open_.push_back({level + 1, 0, level + 1 >= kFirstListLevel});
}

void AnswerIdWalks::SavedWithoutWalks(unsigned level)
{
    if (open_.empty() || open_.back().level != level || !open_.back().walks)
        return;
    openItems_ -= open_.back().items;
    open_.back().walks = false;
}

std::size_t AnswerIdWalks::Steps() const
{
    return Sum(taken_, Product(openItems_, 2 * marks_));
}
