#pragma once
// A query answer's data as the server writes it and as the client reads it, in memory.

#include "bench/support/SoapContext.h"
#include "tools/content-server/WireItem.h"

#include <istream>
#include <sstream>
#include <stdexcept>
#include <string>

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

// The response read from `in`, made in the context (which frees it).
inline norlas__CResponseData* ReadResponseData(SoapContext& context, std::istream& in)
{
    context.soap->is = &in;
    norlas__CResponseData* response = soap_new_norlas__CResponseData(context.soap);
    if (soap_begin_recv(context.soap) ||
        response->soap_get(context.soap, "norlas:CResponseData", nullptr) == nullptr ||
        soap_end_recv(context.soap))
        throw std::runtime_error("the answer does not parse");
    return response;
}
} // namespace bench
