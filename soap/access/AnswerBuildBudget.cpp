#include "soap/access/AnswerBuildBudget.h"

#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapAnswerRefusal.h"

namespace
{
// The least pause between two readings of what the process holds, in times the last one took (a
// reading in a heap of many free blocks takes longer); but the figure is read again once the work
// may have built this share of the bound.
constexpr int kHeldReadPause = 20;
constexpr std::size_t kHeldReadsInTheBound = 64;
} // namespace

AnswerBuildBudget::AnswerBuildBudget(struct soap* context)
    : context_(context), bounds_(SoapAnswerBoundsOf(context)), deadline_(AnswerDeadline(context))
{
}

AnswerRefusal AnswerBuildBudget::Check(std::size_t bytes)
{
    if (bounds_ == nullptr)
        return AnswerRefusal::None;
    unmeasuredBytes_ += bytes;
    return Measure(unmeasuredBytes_ >= bounds_->heldBytes / kHeldReadsInTheBound);
}

AnswerRefusal AnswerBuildBudget::CheckNow()
{
    return bounds_ != nullptr ? Measure(true) : AnswerRefusal::None;
}

AnswerRefusal AnswerBuildBudget::Measure(bool readHeld)
{
    const Clock::time_point before = Clock::now();
    if (deadline_ && before >= *deadline_)
        return AnswerRefusal::Deadline;
    if (!readHeld && before < nextHeldReading_)
        return AnswerRefusal::None;
    unmeasuredBytes_ = 0;
    const std::size_t growth = AnswerHeldGrowth(context_);
    const Clock::time_point after = Clock::now();
    nextHeldReading_ = after + kHeldReadPause * (after - before);
    return growth > bounds_->heldBytes ? AnswerRefusal::Held : AnswerRefusal::None;
}

int AnswerBuildBudget::Refuse(AnswerRefusal why)
{
    return RefuseReadAnswer(context_, why);
}
