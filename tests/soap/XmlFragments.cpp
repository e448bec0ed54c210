/*
 * Turns wire items into XML and back through the gSOAP bindings, over string streams in place of a
 * connection. Reading and writing each follow the runtime's sequence of begin, body and end. Each
 * call has a soap context of its own, so no state passes between calls.
 */
#include "tests/soap/XmlFragments.h"

#include "tests/soap/SoapTestSupport.h"

#include <sstream>

ParsedArray ParseItems(const std::string& items)
{
    const std::string xml = "<norlas:array xmlns:norlas=\"http://tempuri.org/norlas.xsd\" "
                            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                            "xmlns:s=\"http://www.w3.org/2001/XMLSchema\" "
                            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
                            items + "</norlas:array>";
    TestSoapContext context;
    std::istringstream in(xml);
    context.soap->is = &in;
    norlas__array* array = soap_new_norlas__array(context.soap, -1);
    ParsedArray result;
    // The chain stops at the first step that fails, whose error the context then holds; the array
    // is converted only once soap_end_recv has succeeded too.
    if (soap_begin_recv(context.soap) != SOAP_OK ||
        array->soap_in(context.soap, nullptr, nullptr) == nullptr || soap_end_recv(context.soap) != SOAP_OK)
        result.error = context.soap->error;
    else
        result.array = ReadWireItem(array);
    return result;
}

std::string WriteArray(const WireItem& array, bool fillEmptySlots)
{
    TestSoapContext context;
    norlas__array* items = MakeSoapArray(context.soap, array);
    if (fillEmptySlots)
        items->FillEmptySlots();
    std::ostringstream out;
    context.soap->os = &out;
    context.soap->encodingStyle = ""; // the SOAP encoding, as the generated calls set it
    soap_begin_send(context.soap);
    // Goes before soap_out: it finds the values reached more than once, which are written with ids
    // and references.
    items->soap_serialize(context.soap);
    items->soap_out(context.soap, "a", 0, nullptr);
    soap_end_send(context.soap);
    return out.str();
}
