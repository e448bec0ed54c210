#pragma once
// Reads one XML document of the fixture into a generated object, in a context of its own.

#include "soap/bindings/SoapBindings.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

// Makes the object with `allocate`, reads the document's root element (of any name) into it and
// returns what `use` makes of it; the object and the context are gone afterwards. Throws
// std::runtime_error when the file cannot be read or parsed.
template <class T, class Use>
auto ReadSoapDocument(const std::filesystem::path& file, T* (*allocate)(struct soap*, int), Use use)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot read " + file.string());
    struct soap* context = soap_new1(SOAP_XML_TREE);
    soap_set_namespaces(context, namespaces);
    context->is = &in;
    T* object = allocate(context, -1);
    const bool read = object != nullptr && soap_begin_recv(context) == SOAP_OK &&
                      object->soap_in(context, nullptr, nullptr) != nullptr &&
                      soap_end_recv(context) == SOAP_OK;
    char problem[1024] = "";
    if (!read)
        soap_sprint_fault(context, problem, sizeof problem);
    auto cleanUp = [context]
    {
        soap_destroy(context);
        soap_end(context);
        soap_free(context);
    };
    if (!read)
    {
        cleanUp();
        throw std::runtime_error("Cannot parse " + file.string() + ": " + problem);
    }
    try
    {
        auto result = use(*object);
        cleanUp();
        return result;
    }
    catch (...)
    {
        cleanUp();
        throw;
    }
}
