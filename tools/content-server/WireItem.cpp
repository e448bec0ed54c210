#include "tools/content-server/WireItem.h"

#include "soap/bindings/SoapBindings.h"
#include "soap/bindings/SoapFileRef.h"
#include "common/TextConversions.h"

#include <cstring>

#include <fmt/format.h>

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
    if (data == nullptr)
        return item;
    file.contentType = data->type != nullptr ? data->type : "";
    file.contentId = data->id != nullptr ? data->id : "";
    if (data->options != nullptr)
    {
        const auto length = static_cast<size_t>((static_cast<unsigned char>(data->options[2]) << 8) |
                                                static_cast<unsigned char>(data->options[3]));
        file.options.assign(data->options + 4, strnlen(data->options + 4, length));
    }
    file.size = data->__size;
    if (const SoapFileRef* ref = AsSoapFileRef(data->__ptr))
        file.source = ref->path;
    else if (data->__ptr != nullptr && data->__size > 0)
        file.bytes.assign(reinterpret_cast<const char*>(data->__ptr), static_cast<size_t>(data->__size));
    return item;
}

template <class T>
T* New(struct soap* context, T* (*allocate)(struct soap*, int))
{
    T* object = allocate(context, -1);
    if (object == nullptr)
        throw std::bad_alloc();
    return object;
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

WireItem WireItem::AttachedFile(const std::filesystem::path& source, std::wstring name,
                                std::string contentType)
{
    WireItem item = Of(Kind::File);
    item.file.source = source;
    item.file.name = std::move(name);
    item.file.contentType = std::move(contentType);
    return item;
}

WireItem ReadWireItem(const xsd__anyType* item)
{
    using Kind = WireItem::Kind;
    if (item == nullptr)
        return WireItem::Missing();
    switch (item->soap_type())
    {
    case SOAP_TYPE_norlas__empty:
        return WireItem::Empty();
    case SOAP_TYPE_xsd__anySimpleType:
        return WireItem::Of(Kind::AnySimpleType);
    case SOAP_TYPE_xsd__string_:
        return WireItem::String(static_cast<const xsd__string_*>(item)->__item);
    case SOAP_TYPE_xsd__cstring_:
        return WireItem::CString(static_cast<const xsd__cstring_*>(item)->__item);
    case SOAP_TYPE_xsd__double_:
        return WireItem::Double(static_cast<const xsd__double_*>(item)->__item);
    case SOAP_TYPE_xsd__float_:
        return WireItem::Float(static_cast<const xsd__float_*>(item)->__item);
    case SOAP_TYPE_xsd__int_:
        return WireItem::Int(static_cast<const xsd__int_*>(item)->__item);
    case SOAP_TYPE_xsd__boolean_:
        return WireItem::Bool(static_cast<const xsd__boolean_*>(item)->__item);
    case SOAP_TYPE_xsd__dateTime_:
        return WireItem::DateTime(static_cast<const xsd__dateTime_*>(item)->__item);
    case SOAP_TYPE_xsd__date_:
        return WireItem::Date(static_cast<const xsd__date_*>(item)->__item);
    case SOAP_TYPE_xsd__time_:
        return WireItem::Time(static_cast<const xsd__time_*>(item)->__item);
    case SOAP_TYPE_xsd__base64Binary_:
    {
        const xsd__base64Binary& block = static_cast<const xsd__base64Binary_*>(item)->__item;
        return WireItem::Base64(
            block.__ptr != nullptr && block.__size > 0
                ? std::string(reinterpret_cast<const char*>(block.__ptr), static_cast<size_t>(block.__size))
                : std::string());
    }
    case SOAP_TYPE_norlas__attachedDataFile:
        return ReadFile(*static_cast<const norlas__attachedDataFile*>(item));
    case SOAP_TYPE_norlas__array:
    {
        const auto* array = static_cast<const norlas__array*>(item);
        WireItem result = WireItem::Of(Kind::Array);
        for (int i = 0; i < array->__sizeitem; ++i)
            result.items.push_back(ReadWireItem(array->item[i]));
        return result;
    }
    default:
        return WireItem::Of(Kind::AnyType);
    }
}

norlas__array* MakeSoapArray(struct soap* context, const WireItem& array)
{
    if (array.kind != WireItem::Kind::Array)
        return nullptr;
    norlas__array* result = New(context, soap_new_norlas__array);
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
        return New(context, soap_new_norlas__empty);
    case Kind::AnyType:
        return New(context, soap_new_xsd__anyType);
    case Kind::AnySimpleType:
        return New(context, soap_new_xsd__anySimpleType);
    case Kind::String:
    {
        auto* value = New(context, soap_new_xsd__string_);
        value->__item = item.text;
        return value;
    }
    case Kind::CString:
    {
        auto* value = New(context, soap_new_xsd__cstring_);
        value->__item = item.narrow;
        return value;
    }
    case Kind::Double:
    {
        auto* value = New(context, soap_new_xsd__double_);
        value->__item = item.number;
        return value;
    }
    case Kind::Float:
    {
        auto* value = New(context, soap_new_xsd__float_);
        value->__item = static_cast<float>(item.number);
        return value;
    }
    case Kind::Int:
    {
        auto* value = New(context, soap_new_xsd__int_);
        value->__item = item.integer;
        return value;
    }
    case Kind::Boolean:
    {
        auto* value = New(context, soap_new_xsd__boolean_);
        value->__item = item.flag;
        return value;
    }
    case Kind::DateTime:
    {
        auto* value = New(context, soap_new_xsd__dateTime_);
        value->__item = item.narrow;
        return value;
    }
    case Kind::Date:
    {
        auto* value = New(context, soap_new_xsd__date_);
        value->__item = item.narrow;
        return value;
    }
    case Kind::Time:
    {
        auto* value = New(context, soap_new_xsd__time_);
        value->__item = item.narrow;
        return value;
    }
    case Kind::Base64:
    {
        // Cloning copies the bytes into the right place for a context or a free-standing item.
        xsd__base64Binary_ view;
        view.__item.__ptr = reinterpret_cast<unsigned char*>(const_cast<char*>(item.narrow.data()));
        view.__item.__size = static_cast<int>(item.narrow.size());
        view.soap = context; // borrowed bytes: the view must not free them
        xsd__anyType* copy = view.Clone(context);
        view.__item.__ptr = nullptr;
        return copy;
    }
    case Kind::File:
    {
        auto* holder = New(context, soap_new_norlas__array);
        ResizeItems(holder, 1);
        holder->SetFileItem(0, item.file.source.string(),
                            item.file.contentType.empty() ? nullptr : item.file.contentType.c_str(),
                            item.file.name);
        xsd__anyType* file = holder->item[0];
        holder->item[0] = nullptr;
        FreeItem(holder);
        return file;
    }
    case Kind::Array:
        return MakeSoapArray(context, item);
    }
    return nullptr;
}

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
        return fmt::format("base64[{}]:{}", item.narrow.size(), Hex(item.narrow));
    case Kind::File:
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
