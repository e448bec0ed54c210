#pragma once
// What is left of one exchange's bounds once its answer is read, for the work the plug-in does on
// the answer after it (the records it builds of the rows the reader kept whole): what the client
// holds is measured from the same starting figure as while the answer was read (AnswerHeldGrowth)
// against the same held bound, and the work ends at the same deadline (HOST.ReceiveTimeout from
// when the answer was first waited for). Checked as the work goes: the clock at every check; the
// held figure at the first, then once twenty times the time the last reading took has passed, or
// once the work since the last reading may have built a share of the bound (the bytes of what it
// copied, as the caller counts them), so that building many small records costs little more than
// building them did and a large one is measured soon after it is built.
//
// Made after the exchange's answer is read, on the same thread, before the context reads another.

#include <chrono>
#include <cstddef>
#include <optional>

struct soap;
struct SoapAnswerBounds;
enum class AnswerRefusal;

class AnswerBuildBudget
{
public:
    // The bounds of the answer the context read last; without the answer limits, none.
    explicit AnswerBuildBudget(struct soap* context);

    // After a piece of the work that copied about `bytes`: None while the exchange stays within its
    // bounds, or why not.
    AnswerRefusal Check(std::size_t bytes);
    // Once the work is done: as Check, the held figure read now whatever the pause.
    AnswerRefusal CheckNow();
    // Fails the call with the words of the refusal (RefuseReadAnswer): the context's error.
    int Refuse(AnswerRefusal why);

private:
    using Clock = std::chrono::steady_clock;

    AnswerRefusal Measure(bool readHeld);

    struct soap* context_;
    const SoapAnswerBounds* bounds_;
    std::optional<Clock::time_point> deadline_;
    Clock::time_point nextHeldReading_{};
    std::size_t unmeasuredBytes_ = 0;
};
