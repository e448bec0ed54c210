/*
 * Converts SOAP items to plain WireItem values and back, and prints those values as text.
 * ReadWireItem asks SoapItemKindOf for the kind, casts to the matching class and copies the
 * payload out; MakeSoapItem goes the other way, allocating in the given context. Both recurse
 * through arrays, and a null slot becomes Missing and turns back into null, so positions survive
 * the trip. The kind decides which field of a WireItem counts, so reading, building and describing
 * must agree on that choice.
 */
#include "tools/content-server/WireItem.h"

#include "common/TextConversions.h"
#include "soap/bindings/SoapBindings.h"
#include "soap/bindings/SoapFileRef.h"
#include "soap/bindings/SoapItemTypes.h"

#include <cstring>

#include <fmt/format.h>

// Fields other than the kind keep their defaults. The defaulted operator== compares all of them,
// so a factory should fill only what belongs to its kind, or equal items would compare as
// different.
WireItem WireItem::Of(Kind kind)
{
    WireItem item;
    item.kind = kind;
    return item;
}

WireItem WireItem::Int(int32_t value)
{
    WireItem item = Of(Kind::Int);
    item.integer = value;
    return item;
}

WireItem WireItem::Bool(bool value)
{
    WireItem item = Of(Kind::Boolean);
    item.flag = value;
    return item;
}

WireItem WireItem::Double(double value)
{
    WireItem item = Of(Kind::Double);
    item.number = value;
    return item;
}

// Widening a float to double is exact, so the cast back in MakeSoapItem restores the same value.
WireItem WireItem::Float(float value)
{
    WireItem item = Of(Kind::Float);
    item.number = value;
    return item;
}

WireItem WireItem::String(std::wstring value)
{
    WireItem item = Of(Kind::String);
    item.text = std::move(value);
    return item;
}

namespace
{
WireItem Narrow(WireItem::Kind kind, std::string value)
{
    WireItem item = WireItem::Of(kind);
    item.narrow = std::move(value);
    return item;
}

// Escapes byte by byte, so the result is one line of printable ASCII: a newline becomes \x0a, and
// the two UTF-8 bytes of é become \xc3\xa9. The unsigned loop variable keeps bytes from 0x80 up
// positive for the range test and the hex format.
std::string Quoted(std::string_view bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes)
    {
        if (c == '"' || c == '\\')
            out += fmt::format("\\{}", static_cast<char>(c));
        else if (c < 0x20 || c >= 0x7F)
            out += fmt::format("\\x{:02x}", c);
        else
            out.push_back(static_cast<char>(c));
    }
    return out + "\"";
}

std::string Hex(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes)
        out += fmt::format("{:02x}", c);
    return out;
}

WireItem ReadFile(const norlas__attachedDataFile& source)
{
    WireItem item = WireItem::Of(WireItem::Kind::File);
    WireFile& file = item.file;
    file.name = source.mName;
    const norlas__Data* data = source.file;
    // With no attachment data only the name is known; the size stays 0 and the other texts stay
    // empty.
    if (data == nullptr)
        return item;
    // A std::string must not be assigned a null char pointer, so an absent type or id becomes
    // empty text.
    file.contentType = data->type != nullptr ? data->type : "";
    file.contentId = data->id != nullptr ? data->id : "";
    if (data->options != nullptr)
    {
        // Bytes 2 and 3 hold the length, high byte first: 0x01 0x02 gives 258. The casts keep a
        // byte of 0x80 or more from turning negative. The text starts at byte 4 and ends at that
        // length or at an earlier zero byte.
        const auto length = static_cast<size_t>((static_cast<unsigned char>(data->options[2]) << 8) |
                                                static_cast<unsigned char>(data->options[3]));
        file.options.assign(data->options + 4, strnlen(data->options + 4, length));
    }
    file.size = data->__size;
    // The pointer may stand for a file on disk instead of content, so this lookup must come before
    // the bytes are copied. For such a file only the path is kept and bytes stays empty.
    if (const SoapFileRef* ref = FindSoapFileRef(data->__ptr))
        file.source = ref->path;
    else if (data->__ptr != nullptr && data->__size > 0)
        file.bytes.assign(reinterpret_cast<const char*>(data->__ptr), static_cast<size_t>(data->__size));
    return item;
}

template <class T>
T* New(struct soap* context)
{
    // Failure throws instead of returning null, because a null result of MakeSoapItem already
    // means Missing.
    T* object = NewSoapItem<T>(context);
    if (object == nullptr)
        throw std::bad_alloc();
    return object;
}

// A new value item of class T holding the value.
template <class T, class V>
T* NewValue(struct soap* context, const V& value)
{
    T* item = New<T>(context);
    item->__item = value;
    return item;
}
} // namespace

WireItem WireItem::CString(std::string value)
{
    return Narrow(Kind::CString, std::move(value));
}

WireItem WireItem::DateTime(std::string value)
{
    return Narrow(Kind::DateTime, std::move(value));
}

WireItem WireItem::Date(std::string value)
{
    return Narrow(Kind::Date, std::move(value));
}

WireItem WireItem::Time(std::string value)
{
    return Narrow(Kind::Time, std::move(value));
}

WireItem WireItem::Base64(std::string bytes)
{
    return Narrow(Kind::Base64, std::move(bytes));
}

WireItem WireItem::Array(std::vector<WireItem> items)
{
    WireItem item = Of(Kind::Array);
    item.items = std::move(items);
    return item;
}

// Only records the path; the file is not opened here, so size stays 0 and bytes empty.
WireItem WireItem::AttachedFile(const std::filesystem::path& source, std::wstring name,
                                std::string contentType)
{
    WireItem item = Of(Kind::File);
    item.file.source = source;
    item.file.name = std::move(name);
    item.file.contentType = std::move(contentType);
    return item;
}

// The result owns its data as strings and vectors, apart from the SOAP item it was read from.
WireItem ReadWireItem(const xsd__anyType* item)
{
    using Kind = WireItem::Kind;
    switch (SoapItemKindOf(item))
    {
    case Kind::Missing:
        return WireItem::Missing();
    case Kind::Empty:
        return WireItem::Empty();
    case Kind::AnySimpleType:
        return WireItem::Of(Kind::AnySimpleType);
    case Kind::String:
        return WireItem::String(static_cast<const xsd__string_*>(item)->__item);
    case Kind::CString:
        return WireItem::CString(static_cast<const xsd__cstring_*>(item)->__item);
    case Kind::Double:
        return WireItem::Double(static_cast<const xsd__double_*>(item)->__item);
    case Kind::Float:
        return WireItem::Float(static_cast<const xsd__float_*>(item)->__item);
    case Kind::Int:
        return WireItem::Int(static_cast<const xsd__int_*>(item)->__item);
    case Kind::Boolean:
        return WireItem::Bool(static_cast<const xsd__boolean_*>(item)->__item);
    case Kind::DateTime:
        return WireItem::DateTime(static_cast<const xsd__dateTime_*>(item)->__item);
    case Kind::Date:
        return WireItem::Date(static_cast<const xsd__date_*>(item)->__item);
    case Kind::Time:
        return WireItem::Time(static_cast<const xsd__time_*>(item)->__item);
    case Kind::Base64:
    {
        // A null pointer or a size of zero or less reads as empty bytes; a negative size cast to
        // size_t would become a huge length.
        const xsd__base64Binary& block = static_cast<const xsd__base64Binary_*>(item)->__item;
        return WireItem::Base64(
            block.__ptr != nullptr && block.__size > 0
                ? std::string(reinterpret_cast<const char*>(block.__ptr), static_cast<size_t>(block.__size))
                : std::string());
    }
    case Kind::File:
        return ReadFile(*static_cast<const norlas__attachedDataFile*>(item));
    case Kind::Array:
    {
        const auto* array = static_cast<const norlas__array*>(item);
        WireItem result = WireItem::Of(Kind::Array);
        // Null entries are pushed as Missing instead of being skipped, so index i means the same
        // in both arrays.
        for (int i = 0; i < array->__sizeitem; ++i)
            result.items.push_back(ReadWireItem(array->item[i]));
        return result;
    }
    case Kind::AnyType:
        break;
    }
    // Reached for AnyType and for a kind that no case above names.
    return WireItem::Of(Kind::AnyType);
}

// An item of another kind gives null, not an array of one. The slots are sized first and then
// filled by index, and a Missing entry leaves null in its slot.
norlas__array* MakeSoapArray(struct soap* context, const WireItem& array)
{
    if (array.kind != WireItem::Kind::Array)
        return nullptr;
    norlas__array* result = New<norlas__array>(context);
    ResizeItems(result, static_cast<int>(array.items.size()));
    for (size_t i = 0; i < array.items.size(); ++i)
        result->item[i] = MakeSoapItem(context, array.items[i]);
    return result;
}

xsd__anyType* MakeSoapItem(struct soap* context, const WireItem& item)
{
    using Kind = WireItem::Kind;
    switch (item.kind)
    {
    case Kind::Missing:
        return nullptr;
    case Kind::Empty:
        return New<norlas__empty>(context);
    case Kind::AnyType:
        return New<xsd__anyType>(context);
    case Kind::AnySimpleType:
        return New<xsd__anySimpleType>(context);
    case Kind::String:
        return NewValue<xsd__string_>(context, item.text);
    case Kind::CString:
        return NewValue<xsd__cstring_>(context, item.narrow);
    case Kind::Double:
        return NewValue<xsd__double_>(context, item.number);
    case Kind::Float:
        return NewValue<xsd__float_>(context, static_cast<float>(item.number));
    case Kind::Int:
        return NewValue<xsd__int_>(context, item.integer);
    case Kind::Boolean:
        return NewValue<xsd__boolean_>(context, item.flag);
    case Kind::DateTime:
        return NewValue<xsd__dateTime_>(context, item.narrow);
    case Kind::Date:
        return NewValue<xsd__date_>(context, item.narrow);
    case Kind::Time:
        return NewValue<xsd__time_>(context, item.narrow);
    case Kind::Base64:
    {
        // Cloning copies the bytes into the right place for a context or a free-standing item.
        xsd__base64Binary_ view;
        // The view needs a non-const pointer, hence the const_cast; the bytes still belong to
        // item.narrow.
        view.__item.__ptr = reinterpret_cast<unsigned char*>(const_cast<char*>(item.narrow.data()));
        view.__item.__size = static_cast<int>(item.narrow.size());
        view.soap = context; // borrowed bytes: the view must not free them
        xsd__anyType* copy = view.Clone(context);
        // Lets go of the borrowed bytes before the view is destroyed, which matters most when the
        // context is null and view.soap cannot mark them as borrowed.
        view.__item.__ptr = nullptr;
        return copy;
    }
    case Kind::File:
    {
        // SetFileItem fills a slot of an array, so a holder with one slot is made just to build
        // the file item. Only the source path, type and name go in; contentId, options, size and
        // bytes are not used for sending.
        auto* holder = New<norlas__array>(context);
        ResizeItems(holder, 1);
        holder->SetFileItem(0, item.file.source.string(),
                            item.file.contentType.empty() ? nullptr : item.file.contentType.c_str(),
                            item.file.name);
        xsd__anyType* file = holder->item[0];
        // The slot is cleared before the holder is freed, so that the returned file is no longer
        // part of what FreeItem sees.
        holder->item[0] = nullptr;
        FreeItem(holder);
        return file;
    }
    case Kind::Array:
        return MakeSoapArray(context, item);
    }
    return nullptr;
}

// Each kind has its own prefix, so a string and a cstring with the same text still print
// differently.
std::string Describe(const WireItem& item)
{
    using Kind = WireItem::Kind;
    switch (item.kind)
    {
    case Kind::Missing:
        return "null";
    case Kind::Empty:
        return "empty";
    case Kind::AnyType:
        return "anyType";
    case Kind::AnySimpleType:
        return "anySimpleType";
    case Kind::String:
        return "string:" + Quoted(WideToUtf8(item.text));
    case Kind::CString:
        return "cstring:" + Quoted(item.narrow);
    case Kind::Double:
        // 17 significant digits tell any two different doubles apart, and 9 do so for floats: 0.1
        // prints as 0.10000000000000001 here and as 0.100000001 for a Float.
        return fmt::format("double:{:.17g}", item.number);
    case Kind::Float:
        return fmt::format("float:{:.9g}", item.number);
    case Kind::Int:
        return fmt::format("int:{}", item.integer);
    case Kind::Boolean:
        return item.flag ? "boolean:true" : "boolean:false";
    case Kind::DateTime:
        return "dateTime:" + Quoted(item.narrow);
    case Kind::Date:
        return "date:" + Quoted(item.narrow);
    case Kind::Time:
        return "time:" + Quoted(item.narrow);
    case Kind::Base64:
        // Prints the byte count and then hex, not base64 text: the bytes "Hi" give base64[2]:4869.
        return fmt::format("base64[{}]:{}", item.narrow.size(), Hex(item.narrow));
    case Kind::File:
        // size is the announced length and received counts the bytes held, so the two can differ,
        // as for a file known only by its path. The source path is not printed.
        return fmt::format("file{{name={},type={},id={},options={},size={},received={}}}",
                           Quoted(WideToUtf8(item.file.name)), Quoted(item.file.contentType),
                           Quoted(item.file.contentId), Quoted(item.file.options), item.file.size,
                           item.file.bytes.size());
    case Kind::Array:
    {
        std::string out = "array[";
        for (size_t i = 0; i < item.items.size(); ++i)
            out += (i > 0 ? ", " : "") + Describe(item.items[i]);
        return out + "]";
    }
    }
    return "?";
}
