#pragma once
// An HTTP answer's body framed as a server or a proxy may send it: with a length, read to the
// connection's close, in chunks, gzip'd; made as it is sent (tests/support/FilledText.h).

#include "tests/support/FilledText.h"
#include "tests/support/LoopbackHttp.h"

#include <string>

enum class Framing
{
    Length,       // a Content-Length
    ToClose,      // no length: the body ends where the server closes
    Chunks,       // chunks of 8 KiB
    ByteChunks,   // chunks of one byte each
    OneChunk,     // one chunk of 2 GiB, more than the runtime takes
    LargestChunk, // one chunk of 2 GiB less a byte, the most the runtime takes
    Gzip,         // compressed, with a Content-Length
    GzipChunks,   // compressed, in chunks
    GzipToClose,  // compressed, no length
};

const char* NameOf(Framing framing);

struct FramedAnswer
{
    std::string head;
    BodyPieces body;
};

// The bytes as one chunk of an HTTP body.
std::string HttpChunk(const std::string& bytes);

// The status line and headers given (each ending in CRLF), then the body as framed.
FramedAnswer Framed(const std::string& status, const FilledText& text, Framing framing);
