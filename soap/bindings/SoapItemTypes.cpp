/*
 * Finds an item's kind by comparing its type number with one table row after another, stopping at
 * the first match; nothing is allocated or changed.
 */
#include "soap/bindings/SoapItemTypes.h"

namespace
{
template <class... T>
SoapItemKind KindOfType(long type, SoapItemClassList<T...>)
{
    SoapItemKind kind = SoapItemKind::AnyType;
    ((type == SoapItemTraits<T>::kType ? (kind = SoapItemTraits<T>::kKind, true) : false) || ...);
    return kind;
}
} // namespace

SoapItemKind SoapItemKindOf(const xsd__anyType* item)
{
    if (item == nullptr)
        return SoapItemKind::Missing;
    return KindOfType(item->soap_type(), SoapItemClasses{});
}
