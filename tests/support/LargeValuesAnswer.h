#pragma once
// The answer to ExecCommand of a query whose one record carries many large values, as a server
// sends it, made a piece at a time as it is sent: names of "x"s, which a client takes in as wide
// characters twice (the runtime's copy, then the string made from it), or binaries of zero bytes
// in base64, which only the runtime holds. The answer may stop once, part of the way into a value,
// until a hook returns: what the client has read by then is the whole answer before that value and
// the start of it.

#include "tests/support/LoopbackHttp.h"

#include <cstddef>
#include <functional>
#include <string>

class LargeValuesAnswer
{
public:
    enum class Kind
    {
        Names,
        Binaries,
    };
    struct Stop
    {
        size_t value = 0;  // the value, from 0
        size_t offset = 0; // how many of its characters on the wire have gone before the stop
        std::function<void()> hook;
    };

    // `size`: the characters of a name, the bytes of a binary (a multiple of 3).
    LargeValuesAnswer(Kind kind, size_t values, size_t size);

    // The characters of one value on the wire.
    size_t WireSize() const { return wireSize_; }
    // "200 OK" with the body's length.
    std::string Head() const;
    BodyPieces Body(Stop stop) const;

private:
    std::string start_;
    std::string valueStart_;
    char fill_;
    std::string end_;
    size_t values_;
    size_t wireSize_;
};
