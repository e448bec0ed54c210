#pragma once
// Per-context data of a plug-in of the SOAP runtime: made when the plug-in is registered (which
// also installs its hooks on the context), copied into every copy of the context (a server's
// connections are copies of its listening context) and deleted with each.

#include "stdsoap2.h"

#include <utility>

template <class Data>
class SoapPlugin
{
public:
    using Install = void (*)(struct soap* context, Data& data);

    // False when the runtime refused the plug-in.
    static bool Register(struct soap* context, const char* id, Data data, Install install)
    {
        Arguments arguments{id, std::move(data), install};
        return soap_register_plugin_arg(context, Create, &arguments) == SOAP_OK;
    }

    // The context's data; null when the plug-in is not registered there.
    static Data* Of(struct soap* context, const char* id)
    {
        return static_cast<Data*>(soap_lookup_plugin(context, id));
    }

private:
    struct Arguments
    {
        const char* id;
        Data data;
        Install install;
    };

    static int Create(struct soap* context, struct soap_plugin* plugin, void* argument)
    {
        auto* arguments = static_cast<Arguments*>(argument);
        auto* data = new Data(std::move(arguments->data));
        plugin->id = arguments->id;
        plugin->data = data;
        plugin->fcopy = Copy;
        plugin->fdelete = Delete;
        arguments->install(context, *data);
        return SOAP_OK;
    }

    static int Copy(struct soap*, struct soap_plugin* copy, struct soap_plugin* original)
    {
        copy->data = new Data(*static_cast<Data*>(original->data));
        return SOAP_OK;
    }

    static void Delete(struct soap*, struct soap_plugin* plugin)
    {
        delete static_cast<Data*>(plugin->data);
        plugin->data = nullptr;
    }
};

// Whether a piece the runtime hands to a plug-in's fpreparerecv is the message's text, decoded
// (de-chunked, inflated) into the context's buffer, rather than compressed bytes, which it reads
// into a buffer of their own of the same size. The HTTP header comes in the same buffer: what of
// the body came with it is handed over again once the header is read.
inline bool IsDecodedText(const struct soap* context, const char* data)
{
    if (context->z_buf != nullptr && data >= context->z_buf && data < context->z_buf + sizeof context->buf)
        return false;
    return data >= context->buf && data < context->buf + sizeof context->buf;
}
