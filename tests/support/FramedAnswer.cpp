/*
 * Turns a text and a choice of framing into an answer: a head ending in the blank line, and a
 * function that yields the body piece by piece until it returns false. Plain framings cut the text
 * as they are asked for it, so its length costs no memory. The gzip ones draw on a GzipFilledText,
 * which has to be read in order to its end for the trailer to come out.
 */
#include "tests/support/FramedAnswer.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <fmt/format.h>

// The size goes in hex: 20 bytes are preceded by "14". Empty bytes would give "0\r\n\r\n", which
// ends a chunked body.
std::string HttpChunk(const std::string& bytes)
{
    return fmt::format("{:x}\r\n", bytes.size()) + bytes + "\r\n";
}

const char* NameOf(Framing framing)
{
    switch (framing)
    {
    case Framing::Length:
        return "a length";
    case Framing::ToClose:
        return "read to close";
    case Framing::Chunks:
        return "chunks";
    case Framing::ByteChunks:
        return "chunks of a byte";
    case Framing::OneChunk:
        return "one chunk";
    case Framing::LargestChunk:
        return "the largest chunk";
    case Framing::Gzip:
        return "gzip with a length";
    case Framing::GzipChunks:
        return "gzip in chunks";
    case Framing::GzipToClose:
        return "gzip read to close";
    }
    return "";
}

// The status line and headers given (each ending in CRLF), then the body as framed.
FramedAnswer Framed(const std::string& status, const FilledText& text, Framing framing)
{
    // Each copy of this lambda counts from its own `sent`, so the body functions that capture it
    // start at the text's beginning.
    auto take = [text, sent = size_t{0}](size_t most) mutable
    {
        std::string piece = text.Piece(sent, std::min(most, text.Size() - sent));
        sent += piece.size();
        return piece;
    };
    const BodyPieces plain = [take](std::string& out) mutable
    {
        out = take(size_t{1} << 16);
        return !out.empty();
    };
    switch (framing)
    {
    case Framing::Length:
        return {status + "Content-Length: " + std::to_string(text.Size()) + "\r\n\r\n", plain};
    case Framing::ToClose:
        return {status + "Connection: close\r\n\r\n", plain};
    case Framing::Chunks:
    case Framing::ByteChunks:
        return {status + "Transfer-Encoding: chunked\r\n\r\n",
                [take, size = framing == Framing::Chunks ? size_t{8192} : size_t{1},
                 ended = false](std::string& out) mutable
                {
                    if (ended)
                        return false;
                    const std::string piece = take(size);
                    ended = piece.empty();
                    // An empty piece means the text is used up: the closing chunk goes out once,
                    // and the next call returns false.
                    out = ended ? "0\r\n\r\n" : HttpChunk(piece);
                    return true;
                }};
    case Framing::OneChunk:
        // The chunk size is fixed at 2^31, one more than a signed 32-bit integer holds, whatever
        // the text's length; no closing chunk follows.
        return {status + "Transfer-Encoding: chunked\r\n\r\n80000000\r\n", plain};
    case Framing::LargestChunk:
        return {status + "Transfer-Encoding: chunked\r\n\r\n7fffffff\r\n", plain};
    case Framing::Gzip:
    {
        // Compressed whole first, since the head needs the compressed length.
        std::string body;
        GzipFilledText gzip(text);
        while (gzip.Next(body))
        {
        }
        return {status + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n\r\n",
                [body, sent = false](std::string& out) mutable
                {
                    out = std::exchange(sent, true) ? std::string() : body;
                    return !out.empty();
                }};
    }
    case Framing::GzipChunks:
        return {status + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
                [gzip = std::make_shared<GzipFilledText>(text), ended = false](std::string& out) mutable
                {
                    if (ended)
                        return false;
                    std::string piece;
                    ended = !gzip->Next(piece);
                    // An empty piece must not become a chunk, as it would end the body early.
                    out = ended ? "0\r\n\r\n" : piece.empty() ? std::string() : HttpChunk(piece);
                    return true;
                }};
    case Framing::GzipToClose:
        return {status + "Content-Encoding: gzip\r\nConnection: close\r\n\r\n",
                [gzip = std::make_shared<GzipFilledText>(text)](std::string& out)
                { return gzip->Next(out); }};
    }
    return {};
}
