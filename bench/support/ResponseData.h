#pragma once
// A query answer's data as the server writes it and as the client reads it, in memory.

#include "bench/support/SoapContext.h"
#include "soap/access/SoapResponseReader.h"
#include "tools/content-server/WireItem.h"

#include <istream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

namespace bench
{
// The envelope body of a response whose data is `data`.
inline std::string WriteResponseData(const WireItem& data)
{
    SoapContext context;
    norlas__CResponseData response;
    response.soap_default(context.soap);
    response.mData = MakeSoapArray(context.soap, data);
    std::ostringstream out;
    context.soap->os = &out;
    soap_begin_send(context.soap);
    response.soap_serialize(context.soap);
    response.soap_put(context.soap, "norlas:CResponseData", "");
    soap_end_send(context.soap);
    return out.str();
}

// Reads the text in place, as the client reads its socket, without a copy of the answer.
class TextStream : private std::streambuf, public std::istream
{
public:
    explicit TextStream(std::string_view text) : std::istream(this)
    {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

// The response read from `in`, made in the context (which frees it). With a list, that list of
// the data is streamed as the client streams it.
inline norlas__CResponseData* ReadResponseData(SoapContext& context, std::istream& in,
                                               const SoapStreamedList* list = nullptr)
{
    context.soap->is = &in;
    norlas__CResponseData* response = nullptr;
    if (soap_begin_recv(context.soap) ||
        (response = ::ReadResponseData(context.soap, "norlas:CResponseData", list)) == nullptr ||
        soap_end_recv(context.soap))
        throw std::runtime_error("the answer does not parse");
    return response;
}
} // namespace bench
