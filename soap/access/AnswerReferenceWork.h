#pragma once
// What the runtime does with a message's references once its body is read (soap_resolve, which
// soap_end_recv calls after the attachments), judged before it does it, from the runtime's table
// of ids and the places that wait in it:
// - A value held by value (a file's name, a number) is copied into every place that refers to it:
//   a text once for each reference. The bytes these copies take, and what the plug-in builds of
//   each, count against what the client gives an answer, with what it holds already.
// - For every id whose value is still to be copied, the runtime walks the whole table, and every
//   place waiting in it, to learn whether the value itself still waits for a copy; it goes over
//   the table again for as long as a round resolves one. The steps of these walks are bounded.

#include <cstddef>

struct soap;
struct SoapAnswerBounds;
enum class AnswerRefusal;

struct AnswerReferenceWork
{
    std::size_t copiedBytes = 0;  // saturating
    std::size_t resolveSteps = 0; // saturating

    static AnswerReferenceWork Of(const struct soap* context);
};

// None, or why the message is refused: its references would take more steps than the bound, or
// their copies more memory than the client gives an answer beside the `heldGrowth` it holds.
AnswerRefusal JudgeAnswerReferences(const struct soap* context, const SoapAnswerBounds& bounds,
                                    std::size_t heldGrowth);
