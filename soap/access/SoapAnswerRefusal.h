#pragma once
// Why the client refused a server's answer as it came, and the words that tell the user so.

#include "soap/access/SoapAnswerLimits.h"

#include <string>

enum class AnswerRefusal
{
    None,
    NoStatusLine,
    Header,
    ErrorText,
    Fault,
    Tag,
    Attributes,
    NameLookups,
    Text,
    Markup,
    Framing,
    DimeRecord,
    Message,
    Held,
    Cycle,
    Depth,
    References,
    Deadline,
    Unresolved,
    Trickle,
};

struct RefusedAnswer
{
    AnswerRefusal why = AnswerRefusal::None;
    int status = 0;         // the answer's HTTP status
    std::string unreadable; // the markup, framing or reference refused, in words
    bool mime = false;      // a MIME message, not a DIME one
    double timeoutSeconds = 0;
    std::string advice; // for Message and Held: what the user may do, said after the words
};

// The words that say so; empty for None.
std::string WordsOf(const RefusedAnswer& refused, const SoapAnswerBounds& bounds);
