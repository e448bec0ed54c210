#include "tests/support/FilledText.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include <zlib.h>

namespace
{
constexpr size_t kPiece = size_t{1} << 20;

// The text as deflate blocks that stand alone, the last of the stream when asked; and its
// checksum.
std::pair<std::string, uLong> Deflated(const std::string& text, bool last)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    std::string out;
    char buffer[1 << 16];
    do
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, last ? Z_FINISH : Z_FULL_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
    deflateEnd(&stream);
    return {out, crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()),
                       static_cast<uInt>(text.size()))};
}
} // namespace

std::string FilledText::Piece(size_t at, size_t size) const
{
    std::string piece;
    if (at < start.size())
        piece = start.substr(at, size);
    const size_t filled = start.size() + fill;
    for (size_t from = at + piece.size(); piece.size() < size && from < filled; from = at + piece.size())
    {
        // The filler from where the piece takes it up.
        const size_t phase = (from - start.size()) % filler.size();
        piece += filler.substr(phase, std::min({size - piece.size(), filled - from, filler.size() - phase}));
    }
    if (piece.size() < size && at + piece.size() >= filled)
        piece += end.substr(std::min(at + piece.size() - filled, end.size()), size - piece.size());
    return piece;
}

// A piece of the filler alone, the same for every piece that starts at the same place in the
// filler, is deflated once.
std::pair<std::string, unsigned long> GzipFilledText::DeflatedFill(size_t at) const
{
    static std::mutex mutex;
    static std::map<std::pair<std::string, size_t>, std::pair<std::string, uLong>> deflated;
    const size_t phase = (at - text_.start.size()) % text_.filler.size();
    const std::lock_guard lock(mutex);
    auto [known, added] = deflated.try_emplace({text_.filler, phase});
    if (added)
        known->second = Deflated(text_.Piece(at, kPiece), false);
    return known->second;
}

bool GzipFilledText::Next(std::string& out)
{
    if (ended_)
        return false;
    if (!begun_)
    {
        // The member's header: deflate, no name, no time, from Unix.
        out.append("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
        begun_ = true;
    }
    const size_t size = std::min(text_.Size() - taken_, kPiece);
    const bool last = taken_ + size == text_.Size();
    const bool fillOnly = size == kPiece && !last && taken_ >= text_.start.size() &&
                          taken_ + size <= text_.start.size() + text_.fill;
    const auto [bytes, crc] = fillOnly ? DeflatedFill(taken_) : Deflated(text_.Piece(taken_, size), last);
    out += bytes;
    crc_ = crc32_combine(crc_, crc, static_cast<z_off_t>(size));
    taken_ += size;
    if (last)
    {
        // Its trailer: the checksum and the size (modulo 2^32), least significant byte first.
        for (const uLong word : {crc_, static_cast<uLong>(text_.Size() & 0xFFFFFFFFu)})
            for (int shift = 0; shift < 32; shift += 8)
                out += static_cast<char>((word >> shift) & 0xFF);
        ended_ = true;
    }
    return true;
}
