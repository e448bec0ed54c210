/*
 * Times streamed data in spans whose clock can pause: ran_ banks the stretches already streamed,
 * since_ marks the start of the current one, and Came opens a new span once the share is in.
 */
#include "soap/access/StreamedDataFloor.h"

#include <algorithm>
#include <cmath>

// At 100 bytes a second over 30 s the share is 3000 bytes; a floor of 0 still asks for 1.
StreamedDataFloor::StreamedDataFloor(std::size_t bytesPerSecond, Clock::duration span)
    : share_(std::max<std::size_t>(
          1, static_cast<std::size_t>(std::ceil(static_cast<double>(bytesPerSecond) *
                                                std::chrono::duration<double>(span).count())))),
      span_(span)
{
}

void StreamedDataFloor::Streams(bool streamed, Clock::time_point now)
{
    if (streamed == streamed_)
        return;
    if (streamed)
        since_ = now;
    else
        ran_ += now - since_;
    streamed_ = streamed;
}

void StreamedDataFloor::Came(std::size_t bytes, Clock::time_point now)
{
    if (!streamed_)
        return;
    came_ += bytes;
    if (came_ < share_)
        return;
    // Bytes beyond the share are dropped, so a burst does not pay for the next span.
    came_ = 0;
    ran_ = Clock::duration::zero();
    since_ = now;
}

StreamedDataFloor::Clock::time_point StreamedDataFloor::Due() const
{
    // With a 30 s span and 12 s banked before a pause, this gives 18 s after streaming resumed.
    return since_ + (span_ - ran_);
}
