#pragma once
// A text of any length that a test server sends, made as it is sent: a start, a run of "x"s (or of
// another filler, repeated) and an end; plain, or gzip'd a piece at a time, so that a gigabyte of
// it costs little more to make than to send.

#include <cstddef>
#include <string>
#include <utility>

struct FilledText
{
    std::string start;
    size_t fill = 0;
    std::string end;
    std::string filler = "x";

    size_t Size() const { return start.size() + fill + end.size(); }
    // Bytes [at, at + size) of it, as far as it goes.
    std::string Piece(size_t at, size_t size) const;
};

// The text compressed with gzip's framing, a piece of 1 MiB of it at a time. Each piece is
// deflated on its own (no reference reaches back before it), so a piece of "x"s alone, the same
// every time, is deflated once.
class GzipFilledText
{
public:
    explicit GzipFilledText(FilledText text) : text_(std::move(text)) {}

    // Appends the next compressed bytes; false once the stream has ended.
    bool Next(std::string& out);

private:
    std::pair<std::string, unsigned long> DeflatedFill(size_t at) const;

    FilledText text_;
    size_t taken_ = 0;
    unsigned long crc_ = 0;
    bool begun_ = false;
    bool ended_ = false;
};
