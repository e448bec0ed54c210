#pragma once
// A typed item of the generic array held as plain values, outside any SOAP context: what the
// stand-in server records and scripts, and what tests compare. Positions are kept: a null slot is
// an item of kind Missing.

#include "soap/bindings/SoapItemKind.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct soap;
class xsd__anyType;
class norlas__array;

// A file as an item.
struct WireFile
{
    std::wstring name;            // mName
    std::string contentType;      // the attachment's type
    std::string contentId;        // the attachment's id
    std::string options;          // the DIME options text, "name:size", when there was one
    int size = 0;                 // as announced
    std::filesystem::path source; // to send: the file on disk
    std::string bytes;            // received: the bytes that arrived
    bool operator==(const WireFile&) const = default;
};

struct WireItem
{
    using Kind = SoapItemKind;

    Kind kind = Kind::Missing;
    std::wstring text;           // String
    std::string narrow;          // CString, DateTime, Date, Time; the bytes of Base64
    double number = 0;           // Double, Float
    int32_t integer = 0;         // Int
    bool flag = false;           // Boolean
    WireFile file;               // File
    std::vector<WireItem> items; // Array

    bool operator==(const WireItem&) const = default;

    static WireItem Missing() { return {}; }
    static WireItem Empty() { return Of(Kind::Empty); }
    static WireItem Int(int32_t value);
    static WireItem Bool(bool value);
    static WireItem Double(double value);
    static WireItem Float(float value);
    static WireItem String(std::wstring value);
    static WireItem CString(std::string value);
    static WireItem DateTime(std::string value);
    static WireItem Date(std::string value);
    static WireItem Time(std::string value);
    static WireItem Base64(std::string bytes);
    static WireItem Array(std::vector<WireItem> items);
    // A file on disk sent as an attachment under its name.
    static WireItem AttachedFile(const std::filesystem::path& source, std::wstring name,
                                 std::string contentType);
    static WireItem Of(Kind kind);
};

// Null gives Missing.
WireItem ReadWireItem(const xsd__anyType* item);
// Built in the context (or on the heap when it is null); Missing gives null.
xsd__anyType* MakeSoapItem(struct soap* context, const WireItem& item);
norlas__array* MakeSoapArray(struct soap* context, const WireItem& array);

// One line, for logs, records and test failures: int:5, string:"a", array[int:1, empty], ...
std::string Describe(const WireItem& item);
