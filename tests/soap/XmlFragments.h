#pragma once
// Reading and writing items as XML without a network exchange.

#include "tools/content-server/WireItem.h"

#include <string>

struct ParsedArray
{
    int error = 0;
    WireItem array;
};

// Reads the given items inside a norlas:array element; the usual prefixes are declared, and "s"
// is one more prefix bound to the XML Schema namespace.
ParsedArray ParseItems(const std::string& items);
// Writes an array as the bindings write it in an exchange (SOAP encoding).
std::string WriteArray(const WireItem& array, bool fillEmptySlots = false);
