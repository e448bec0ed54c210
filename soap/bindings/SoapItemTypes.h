#pragma once
// The one table of the items of the generic array: for each kind of item, its gSOAP class, the
// class's type number and how a new one is made. The client's item access, the bindings' copies
// and the stand-in server's wire items all read it, so an item type is added here, once.

#include "soap/bindings/SoapBindings.h"
#include "soap/bindings/SoapItemKind.h"

// A row of the table: the class, its type number, its kind and its allocator.
template <class T, long Type, SoapItemKind Kind, T* (*Allocate)(struct soap*, int)>
struct SoapItemRow
{
    using Class = T;
    static constexpr long kType = Type;
    static constexpr SoapItemKind kKind = Kind;
    // A new item in the context, or on the heap when it is null; null when out of memory.
    static T* New(struct soap* context) { return Allocate(context, -1); }
};

// Defined for the item classes only.
template <class T>
struct SoapItemTraits;

// clang-format off
template <> struct SoapItemTraits<norlas__empty>
    : SoapItemRow<norlas__empty, SOAP_TYPE_norlas__empty, SoapItemKind::Empty, soap_new_norlas__empty> {};
template <> struct SoapItemTraits<xsd__anyType>
    : SoapItemRow<xsd__anyType, SOAP_TYPE_xsd__anyType, SoapItemKind::AnyType, soap_new_xsd__anyType> {};
template <> struct SoapItemTraits<xsd__anySimpleType>
    : SoapItemRow<xsd__anySimpleType, SOAP_TYPE_xsd__anySimpleType, SoapItemKind::AnySimpleType,
                  soap_new_xsd__anySimpleType> {};
template <> struct SoapItemTraits<xsd__string_>
    : SoapItemRow<xsd__string_, SOAP_TYPE_xsd__string_, SoapItemKind::String, soap_new_xsd__string_> {};
template <> struct SoapItemTraits<xsd__cstring_>
    : SoapItemRow<xsd__cstring_, SOAP_TYPE_xsd__cstring_, SoapItemKind::CString, soap_new_xsd__cstring_> {};
template <> struct SoapItemTraits<xsd__double_>
    : SoapItemRow<xsd__double_, SOAP_TYPE_xsd__double_, SoapItemKind::Double, soap_new_xsd__double_> {};
template <> struct SoapItemTraits<xsd__float_>
    : SoapItemRow<xsd__float_, SOAP_TYPE_xsd__float_, SoapItemKind::Float, soap_new_xsd__float_> {};
template <> struct SoapItemTraits<xsd__int_>
    : SoapItemRow<xsd__int_, SOAP_TYPE_xsd__int_, SoapItemKind::Int, soap_new_xsd__int_> {};
template <> struct SoapItemTraits<xsd__boolean_>
    : SoapItemRow<xsd__boolean_, SOAP_TYPE_xsd__boolean_, SoapItemKind::Boolean, soap_new_xsd__boolean_> {};
template <> struct SoapItemTraits<xsd__dateTime_>
    : SoapItemRow<xsd__dateTime_, SOAP_TYPE_xsd__dateTime_, SoapItemKind::DateTime, soap_new_xsd__dateTime_> {};
template <> struct SoapItemTraits<xsd__date_>
    : SoapItemRow<xsd__date_, SOAP_TYPE_xsd__date_, SoapItemKind::Date, soap_new_xsd__date_> {};
template <> struct SoapItemTraits<xsd__time_>
    : SoapItemRow<xsd__time_, SOAP_TYPE_xsd__time_, SoapItemKind::Time, soap_new_xsd__time_> {};
template <> struct SoapItemTraits<xsd__base64Binary_>
    : SoapItemRow<xsd__base64Binary_, SOAP_TYPE_xsd__base64Binary_, SoapItemKind::Base64,
                  soap_new_xsd__base64Binary_> {};
template <> struct SoapItemTraits<norlas__attachedDataFile>
    : SoapItemRow<norlas__attachedDataFile, SOAP_TYPE_norlas__attachedDataFile, SoapItemKind::File,
                  soap_new_norlas__attachedDataFile> {};
template <> struct SoapItemTraits<norlas__array>
    : SoapItemRow<norlas__array, SOAP_TYPE_norlas__array, SoapItemKind::Array, soap_new_norlas__array> {};
// clang-format on

// Every class of the table, in the kinds' order.
template <class... T>
struct SoapItemClassList
{
};
using SoapItemClasses =
    SoapItemClassList<norlas__empty, xsd__anyType, xsd__anySimpleType, xsd__string_, xsd__cstring_,
                      xsd__double_, xsd__float_, xsd__int_, xsd__boolean_, xsd__dateTime_, xsd__date_,
                      xsd__time_, xsd__base64Binary_, norlas__attachedDataFile, norlas__array>;

// A new item of class T in the context, or on the heap when it is null; null when out of memory.
template <class T>
T* NewSoapItem(struct soap* context)
{
    return SoapItemTraits<T>::New(context);
}

// The item as T when it is exactly of that class (not a derived one), else null.
template <class T>
const T* SoapItemAs(const xsd__anyType* item)
{
    return item != nullptr && item->soap_type() == SoapItemTraits<T>::kType ? static_cast<const T*>(item)
                                                                            : nullptr;
}

// The kind of the item by its type number: Missing for null, AnyType for a class of no row.
SoapItemKind SoapItemKindOf(const xsd__anyType* item);
