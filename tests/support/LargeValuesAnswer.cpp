/*
 * Builds a SOAP answer from a fixed start, a run of identical values and a fixed end, without ever
 * holding the whole body in memory. Head works out the length from the same parts that Body sends,
 * so a change to one must be matched in the other. Body returns a closure that keeps its own
 * progress, so each one starts from the beginning, but it reads the parts through the object,
 * which must outlive it.
 */
#include "tests/support/LargeValuesAnswer.h"

#include <algorithm>

namespace
{
const std::string kValueEnd = "</item>";
constexpr size_t kPiece = size_t{1} << 20;
} // namespace

// Base64 turns 3 bytes into 4 characters, so a binary of 300 bytes takes 400 on the wire, and a
// run of 'A's decodes to zero bytes. The division comes first, which is why the size must be a
// multiple of 3 to be kept exactly.
LargeValuesAnswer::LargeValuesAnswer(Kind kind, size_t values, size_t size)
    : valueStart_(kind == Kind::Names ? "<item xsi:type=\"xsd:string\">"
                                      : "<item xsi:type=\"xsd:base64Binary\">"),
      fill_(kind == Kind::Names ? 'x' : 'A'), values_(values),
      wireSize_(kind == Kind::Names ? size : size / 3 * 4)
{
    // The query's found objects (none listed), its total, and its one record: an id, a kind and
    // the values.
    start_ =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:norlas=\"http://tempuri.org/norlas.xsd\" "
        "xmlns:nskivra=\"urn:dunmark\"><SOAP-ENV:Body><nskivra:ExecCommandResponse>"
        "<data xsi:type=\"norlas:CResponseData\"><mCommandType>267</mCommandType>"
        "<mData xsi:type=\"norlas:array\"><item xsi:type=\"norlas:array\"></item>"
        "<item xsi:type=\"xsd:int\">1</item><item xsi:type=\"norlas:array\"><item "
        "xsi:type=\"norlas:array\"><item xsi:type=\"xsd:int\">1</item><item xsi:type=\"xsd:int\">6</item>";
    end_ = "</item></item></mData></data></nskivra:ExecCommandResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string LargeValuesAnswer::Head() const
{
    // Two names of 10 characters add 2 * (28 + 10 + 7) = 90 bytes to the start and the end.
    const size_t length =
        start_.size() + values_ * (valueStart_.size() + wireSize_ + kValueEnd.size()) + end_.size();
    return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
           std::to_string(length) + "\r\n\r\n";
}

BodyPieces LargeValuesAnswer::Body(Stop stop) const
{
    return [this, stop = std::move(stop), value = size_t{0}, sent = size_t{0}, begun = false, ended = false,
            stopped = false](std::string& out) mutable
    {
        if (ended)
            return false;
        // Room for every piece at once: a reader bounded while the answer stops still gets the rest.
        out.reserve(kPiece + valueStart_.size() + kValueEnd.size());
        if (!begun)
        {
            begun = true;
            out = start_;
            return true;
        }
        // The hook runs on the call after the one that reached the offset, when the earlier piece
        // has been handed over. This needs an offset above 0 and below the wire size, since `sent`
        // returns to 0 when a value is complete.
        const bool stopsHere = stop.hook && !stopped && value == stop.value;
        // Everything before the stop has been sent.
        if (stopsHere && sent == stop.offset && sent > 0)
        {
            stopped = true;
            stop.hook();
        }
        if (value == values_)
        {
            ended = true;
            out = end_;
            return true;
        }
        if (sent == 0)
            out = valueStart_;
        size_t piece = std::min(wireSize_ - sent, kPiece);
        // Shortens the piece so that `sent` lands exactly on the offset, which the equality test
        // above depends on. With 3 MiB values and a stop at 1.5 MiB, the pieces are 1 and 0.5 MiB,
        // then the hook runs, then 1 and 0.5 MiB follow.
        if (stopsHere && !stopped && sent < stop.offset)
            piece = std::min(piece, stop.offset - sent);
        // Appends, so the caller must pass an empty string for each piece: in the middle of a
        // value nothing above resets it.
        out.append(piece, fill_);
        sent += piece;
        if (sent == wireSize_)
        {
            out += kValueEnd;
            sent = 0;
            ++value;
        }
        return true;
    };
}
