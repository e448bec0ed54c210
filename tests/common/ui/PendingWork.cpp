#include "tests/common/ui/PendingWork.h"

namespace
{
int pendingWork = 0; // only the message thread holds or drops one
} // namespace

PendingWork::PendingWork()
{
    ++pendingWork;
}

PendingWork::PendingWork(const PendingWork&)
{
    ++pendingWork;
}

PendingWork::~PendingWork()
{
    --pendingWork;
}

int PendingWork::Count()
{
    return pendingWork;
}
