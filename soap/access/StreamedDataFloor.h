#pragma once
// The least pace at which a file's data must come while it is streamed into the file, as curl's
// low-speed limit: the silence rule alone would keep a server that sends a byte every few seconds
// for days. The data's time is counted in spans of the receive time-out, only while it is
// streamed: each span must bring its share of the floor (the floor times the span), and a span
// that ends without it ends the answer. A span that brought its share ends there, and the next
// begins; time the answer spends elsewhere (a record's header, under the answer's deadline) does
// not count, and a span goes on where it stopped once the data is streamed again.

#include <chrono>
#include <cstddef>

class StreamedDataFloor
{
public:
    using Clock = std::chrono::steady_clock;

    // bytesPerSecond: the floor; span: how long the data may stay below it.
    StreamedDataFloor(std::size_t bytesPerSecond, Clock::duration span);

    // Whether the data is streamed from `now` on: a span's time runs only while it is.
    void Streams(bool streamed, Clock::time_point now);
    // Bytes of the data came at `now`; counted only while it is streamed.
    void Came(std::size_t bytes, Clock::time_point now);
    // While the data is streamed: when the span ends, its share not come by then.
    Clock::time_point Due() const;

private:
    std::size_t share_;
    Clock::duration span_;
    bool streamed_ = false;
    Clock::duration ran_{};     // of the span, until it was last streamed
    Clock::time_point since_{}; // when the data was last streamed
    std::size_t came_ = 0;      // of the span's share
};
