#include "soap/access/SoapAnswerItems.h"

#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapAnswerRefusal.h"
#include "soap/records/AnswerItemGraph.h"

#include "stdsoap2.h"

#include <algorithm>
#include <unordered_set>

namespace
{
// The values the message named (the runtime's table of ids): only these can a reference reach.
std::unordered_set<const void*> NamedValues(const struct soap* context)
{
    std::unordered_set<const void*> named;
    for (const struct soap_ilist* entry : context->iht)
        for (; entry != nullptr; entry = entry->next)
            if (entry->ptr != nullptr)
                named.insert(entry->ptr);
    return named;
}

// What the plug-in builds of a value reached through several references is a copy for each: a
// copy beside the value itself, and what is made of it (a record's text, a row's).
constexpr std::size_t kBuiltPerCopiedByte = 2;
} // namespace

int JudgeAnswerItems(struct soap* context, const norlas__CResponseData& data)
{
    const SoapAnswerBounds* bounds = SoapAnswerBoundsOf(context);
    if (bounds == nullptr)
        return SOAP_OK;
    const AnswerItemGraph graph = AnswerItemGraph::Of(data, bounds->depth, NamedValues(context));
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
