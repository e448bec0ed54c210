#include "soap/access/SoapUnreadReferences.h"

#include "stdsoap2.h"

#include <cstring>
#include <string_view>

#include <fmt/format.h>

namespace
{
// The attribute as it was written, cut short for the words.
std::string Written(const struct soap_attribute& attribute)
{
    return fmt::format("{:.64}=\"{:.64}\"", attribute.name, attribute.value);
}

// In a message of the SOAP version the runtime read from its envelope.
const char* MessageOf(const struct soap* context)
{
    return context->version == 1 ? "a SOAP 1.1 message" : "a SOAP 1.2 message";
}

std::string Unread(const struct soap* context, const struct soap_attribute& attribute, const char* refersBy)
{
    return fmt::format("{} in {}, whose references this client reads only as {}", Written(attribute),
                       MessageOf(context), refersBy);
}
} // namespace

std::string UnreadReferenceOf(struct soap* context)
{
    // What the runtime took for the element's reference: then it read one.
    if (*context->href != '\0')
        return {};
    for (const struct soap_attribute* attribute = context->attributes; attribute != nullptr;
         attribute = attribute->next)
    {
        if (!attribute->visible || attribute->value == nullptr)
            continue;
        const std::string_view name = attribute->name;
        const size_t colon = name.find(':');
        const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
        if (local != "ref" && local != "href")
            continue;
        if (colon == std::string_view::npos)
        {
            // "href" refers within the message when its value begins with "#" (a DIME or MIME
            // attachment's is its content id).
            if (local == "href" && *attribute->value == '#')
                return Unread(context, *attribute, "\"ref\" or SOAP-ENC:ref");
            if (local == "ref")
                return Unread(context, *attribute, "\"href\"");
            continue;
        }
        const std::string_view prefix = name.substr(0, colon);
        if (prefix == "xmlns" || prefix == "xml")
            continue;
        if (soap_lookup_ns(context, attribute->name, colon) == nullptr)
            return fmt::format("{}, whose prefix \"{:.64}\" no declaration binds", Written(*attribute),
                               std::string(prefix));
        // The encoding's own reference, in a message whose version refers by "href".
        if (local == "ref" && soap_match_att(context, attribute->name, "SOAP-ENC:ref") == SOAP_OK)
            return Unread(context, *attribute, "\"href\"");
    }
    return {};
}
