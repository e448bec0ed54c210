#include "soap/access/SoapKeptEntries.h"

#include "soap/access/AnswerBuildBudget.h"
#include "soap/access/SoapAnswerRefusal.h"
#include "soap/access/SoapStreamedList.h"
#include "soap/bindings/SoapItemTypes.h"
#include "soap/records/NorlasItemAccess.h"

#include <algorithm>

namespace
{
// What a record built of the entry copies, about: the texts among its own items (a name, say),
// which are what makes one record large; its lists are only counted by their slots.
std::size_t TextBytesOf(const norlas__array& entry)
{
    std::size_t bytes = static_cast<std::size_t>(std::max(entry.__sizeitem, 0)) * sizeof(void*);
    for (int index = 0; index < entry.__sizeitem; ++index)
    {
        const xsd__anyType* item = entry.item[index];
        if (const auto* text = SoapItemAs<xsd__string_>(item))
            bytes += text->__item.size() * sizeof(wchar_t);
        else if (const auto* narrow = SoapItemAs<xsd__cstring_>(item))
            bytes += narrow->__item.size();
        else if (const auto* data = SoapItemAs<xsd__base64Binary_>(item))
            bytes += static_cast<std::size_t>(std::max(data->__item.__size, 0));
    }
    return bytes;
}
} // namespace

int HandOverKeptEntries(struct soap* context, const norlas__CResponseData& data, const SoapStreamedList& list)
{
    if (list.GetKeptEntries() != KeptEntries::ToTheConsumer)
        return SOAP_OK;
    const norlas__array* entries = GetSubArray(data.mData, list.GetPosition());
    if (entries == nullptr || entries->item == nullptr)
        return SOAP_OK;
    AnswerBuildBudget budget(context);
    bool handed = false;
    std::size_t lastBytes = 0;
    // Streamed entries left their slots empty: what is left was kept.
    for (int index = 0; index < entries->__sizeitem; ++index)
    {
        xsd__anyType* item = entries->item[index];
        if (item == nullptr || item->soap_type() != SOAP_TYPE_norlas__array)
            continue;
        if (const AnswerRefusal why = budget.Check(lastBytes); why != AnswerRefusal::None)
            return budget.Refuse(why);
        auto* entry = static_cast<norlas__array*>(item);
        lastBytes = TextBytesOf(*entry);
        list.Consume(index, entry);
        handed = true;
    }
    if (const AnswerRefusal why = handed ? budget.CheckNow() : AnswerRefusal::None;
        why != AnswerRefusal::None)
        return budget.Refuse(why);
    return SOAP_OK;
}
