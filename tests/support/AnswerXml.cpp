#include "tests/support/AnswerXml.h"

#include "soap/bindings/SoapBindings.h"

#include <sstream>

std::string ExecCommandAnswerXml(int32_t commandType, const WireItem& data)
{
    struct soap* context = soap_new();
    soap_set_namespaces(context, namespaces);
    soap_set_version(context, 2);
    norlas__CResponseData* response = soap_new_norlas__CResponseData(context, -1);
    response->mCommandType = commandType;
    response->mData = MakeSoapArray(context, data);
    std::ostringstream out;
    context->os = &out;
    context->encodingStyle = ""; // the SOAP encoding, as the generated calls set it
    soap_begin_send(context);
    response->soap_serialize(context);
    soap_envelope_begin_out(context);
    soap_body_begin_out(context);
    soap_element_begin_out(context, "nskivra:ExecCommandResponse", 0, nullptr);
    response->soap_out(context, "data", 0, "norlas:CResponseData");
    soap_element_end_out(context, "nskivra:ExecCommandResponse");
    soap_body_end_out(context);
    soap_envelope_end_out(context);
    soap_end_send(context);
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
    return out.str();
}
