/*
 * Turns the record of a refused answer into the one English message the user reads. The reason
 * picks the sentence, the record supplies what was seen in this answer (status, unreadable part,
 * time-out, advice), and the bounds supply the limit that was passed. Nothing is kept between
 * calls and neither argument is changed.
 */
#include "soap/access/SoapAnswerRefusal.h"

#include <fmt/format.h>

// The limits are quoted, not measured, so the bounds passed must be those the answer was judged
// by, or the message names a wrong number. The switch has no default label, which lets a compiler
// that checks enum switches point out a reason added without words.
std::string WordsOf(const RefusedAnswer& refused, const SoapAnswerBounds& bounds)
{
    const int status = refused.status;
    switch (refused.why)
    {
    // No status is quoted here or for a header that is too long; the sentence stands without one.
    case AnswerRefusal::NoStatusLine:
        return "The server's answer did not begin with an HTTP status line.";
    case AnswerRefusal::Header:
        return fmt::format("The server answered with an HTTP header longer than the {} bytes this client "
                           "reads of one.",
                           bounds.headerBytes);
    case AnswerRefusal::ErrorText:
        return fmt::format("The server answered with HTTP status {} and an error text longer than the {} "
                           "bytes this client reads of one.",
                           status, bounds.errorTextBytes);
    // Shares its bound with the error text above: with the default of 1 << 20, both messages say
    // 1048576 bytes.
    case AnswerRefusal::Fault:
        return fmt::format("The server answered with HTTP status {} and a SOAP fault whose text is longer "
                           "than the {} bytes this client reads of one.",
                           status, bounds.errorTextBytes);
    case AnswerRefusal::Tag:
        return fmt::format("The server answered with HTTP status {} and a tag longer than the {} bytes "
                           "this client reads of one.",
                           status, bounds.markup.tagBytes);
    case AnswerRefusal::Attributes:
        return fmt::format("The server answered with HTTP status {} and a start tag with more than the {} "
                           "attributes this client reads of one.",
                           status, bounds.markup.attributes);
    case AnswerRefusal::NameLookups:
        return fmt::format("The server answered with HTTP status {} and a message whose attribute names this "
                           "client would look up in more than the {} steps it takes for one.",
                           status, bounds.markup.nameLookups);
    case AnswerRefusal::Text:
        return fmt::format("The server answered with HTTP status {} and a text longer than the {} bytes "
                           "this client reads of one.",
                           status, bounds.markup.textBytes);
    // The sentence adds its own full stop after the unreadable part, so that text is to be a
    // phrase without one.
    case AnswerRefusal::Markup:
        return fmt::format("The server answered with HTTP status {} and markup this client does not read: "
                           "{}.",
                           status, refused.unreadable);
    // The flag only chooses the word: status 200 with mime false reads "HTTP status 200 and a DIME
    // message".
    case AnswerRefusal::Framing:
        return fmt::format("The server answered with HTTP status {} and a {} message this client does not "
                           "read: {}.",
                           status, refused.mime ? "MIME" : "DIME", refused.unreadable);
    case AnswerRefusal::DimeRecord:
        return fmt::format("The server answered with HTTP status {} and a DIME record that ends before the "
                           "envelope it holds does.",
                           status);
    // The advice follows the full stop, and its leading space is added only when there is advice,
    // so an empty one leaves no trailing blank. With the default bound the number shown is
    // 268435456.
    case AnswerRefusal::Message:
        return fmt::format("The server answered with HTTP status {} and a message longer than the {} bytes "
                           "this client reads of one.{}",
                           status, bounds.messageBytes, refused.advice.empty() ? "" : " " + refused.advice);
    case AnswerRefusal::Held:
        return fmt::format("The server answered with HTTP status {} and a message that would take more than "
                           "the {} bytes of memory this client gives one.{}",
                           status, bounds.heldBytes, refused.advice.empty() ? "" : " " + refused.advice);
    case AnswerRefusal::Cycle:
        return fmt::format("The server answered with HTTP status {} and a value that holds itself through a "
                           "reference, which this client does not read.",
                           status);
    case AnswerRefusal::Depth:
        return fmt::format("The server answered with HTTP status {} and values nested deeper than the {} "
                           "levels this client reads.",
                           status, bounds.depth);
    case AnswerRefusal::References:
        return fmt::format(
            "The server answered with HTTP status {} and a message whose ids and references this "
            "client would resolve in more than the {} steps it takes for one.",
            status, bounds.referenceSteps);
    // The g format drops needless zeros: 30.0 prints as 30 and 0.5 as 0.5. The setting's name goes
    // in brackets before the full stop, or is left out with its brackets when empty.
    case AnswerRefusal::Deadline:
        return fmt::format(
            "The server's answer did not end within the {:g} seconds this client waits for one{}.",
            refused.timeoutSeconds,
            bounds.receiveTimeoutSetting.empty() ? std::string() : " (" + bounds.receiveTimeoutSetting + ")");
    case AnswerRefusal::Unresolved:
        return fmt::format("The server answered with HTTP status {} and a reference this client does not "
                           "resolve: {}.",
                           status, refused.unreadable);
    // Two numbers are needed here, the pace from the bounds and the span over which it was not
    // kept from the record.
    case AnswerRefusal::Trickle:
        return fmt::format(
            "The server sent a file's data slower than the {} bytes a second this client takes, for {:g} "
            "seconds, the time it waits for an answer{}.",
            bounds.streamedBytesPerSecond, refused.timeoutSeconds,
            bounds.receiveTimeoutSetting.empty() ? std::string() : " (" + bounds.receiveTimeoutSetting + ")");
    case AnswerRefusal::None:
        break;
    }
    // Reached for None, and for a value that matches no label; callers get an empty string, not a
    // sentence.
    return {};
}
