#include "tests/support/AnswerXml.h"

#include "tests/support/StandInServer.h"

#include "soap/Commands/SCExecuteQuery.h"
#include "soap/bindings/SoapBindings.h"

#include <sstream>

std::string ExecCommandAnswerXml(int32_t commandType, const WireItem& data)
{
    struct soap* context = soap_new();
    soap_set_namespaces(context, namespaces);
    // Version 2 is SOAP 1.2; it adjusts the envelope and encoding namespaces of the table set just
    // before, so the table comes first.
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
    // Deletes the response and its array, then the runtime's other data, then the context itself;
    // the text is in out, which outlives them.
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
    return out.str();
}

std::string StandInQueryAnswerXml(const std::function<void(WireItem& firstRecord)>& alter)
{
    const std::vector<int> entities = StandInServer().Store().Ids(6);
    std::vector<WireItem> ids, records;
    for (size_t i = 0; i < std::min<size_t>(entities.size(), 5); ++i)
    {
        ids.push_back(WireItem::Array(
            {WireItem::Int(entities[i]), WireItem::Int(6), WireItem::Empty(), WireItem::Int(14)}));
        records.push_back(*StandInServer().Store().Find(6, entities[i]));
    }
    if (alter && !records.empty())
        alter(records.front());
    // Counted before std::move hands the records on.
    const auto count = static_cast<int>(records.size());
    return ExecCommandAnswerXml(SCExecuteQuery::kCode,
                                WireItem::Array({WireItem::Array(std::move(ids)), WireItem::Int(count),
                                                 WireItem::Array(std::move(records))}));
}
