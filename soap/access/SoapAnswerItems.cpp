#include "soap/access/SoapAnswerItems.h"

#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapAnswerRefusal.h"
#include "soap/records/AnswerItemGraph.h"

#include "stdsoap2.h"

#include <algorithm>

namespace
{
// What the plug-in builds of a value reached through several references is a copy for each: a
// copy beside the value itself, and what is made of it (a record's text, a row's).
constexpr std::size_t kBuiltPerCopiedByte = 2;
} // namespace

int JudgeAnswerItems(struct soap* context, const norlas__CResponseData& data)
{
    const SoapAnswerBounds* bounds = SoapAnswerBoundsOf(context);
    if (bounds == nullptr)
        return SOAP_OK;
    const AnswerItemGraph graph = AnswerItemGraph::Of(data, bounds->depth);
    if (graph.holdsItself)
        return RefuseReadAnswer(context, AnswerRefusal::Cycle);
    if (graph.tooDeep)
        return RefuseReadAnswer(context, AnswerRefusal::Depth);
    const std::size_t copied = graph.reachedBytes - std::min(graph.reachedBytes, graph.itemBytes);
    const std::size_t built = copied > bounds->heldBytes / kBuiltPerCopiedByte ? bounds->heldBytes + 1
                                                                               : copied * kBuiltPerCopiedByte;
    if (AnswerHeldGrowth(context) + built > bounds->heldBytes)
        return RefuseReadAnswer(context, AnswerRefusal::Held);
    return SOAP_OK;
}
