#pragma once
// The fields of table and cell values: how each kind is written from a host attribute (the
// shared writers) and read back, either by position (all fields converted before anything is
// applied) or as tokens (each field group taken from the front while there are tokens).

#include "host/text/TextAttributes.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host
{
class Document;
}

enum class NorlaTableFieldKind
{
    Real,
    Int,
    Flag,
    Colour,     // swatch UID and its colour text
    StrokeType, // low and high word
    UID,
    Id,
    Gradient, // six reals in a 1 x 1 box
};

struct NorlaTableField
{
    NorlaTableFieldKind kind;
    uint32_t hostClass;
};

using NorlaTableFields = std::vector<NorlaTableField>;
// The attribute of a class on the table, row, column or cell being written; none when missing.
using NorlaTableReader = std::function<std::optional<host::AttributeValue>(uint32_t hostClass)>;

// Appends the field's text and, with the separator flag, a ':'; false, with nothing appended,
// when the reader has no such attribute.
bool AppendTableField(const NorlaTableReader& reader, const NorlaTableField& field, const host::Document* doc,
                      std::wstring& text, bool separator);
// Every field joined by ':'; none when one is missing.
std::optional<std::wstring> WriteAllTableFields(const NorlaTableReader& reader,
                                                const NorlaTableFields& fields, const host::Document* doc);
// The shared writers' form: missing fields are left out with their separator.
std::wstring WriteSharedTableFields(const NorlaTableReader& reader, const NorlaTableFields& fields,
                                    const host::Document* doc);

void SplitValueTokens(const std::wstring& value, std::deque<std::wstring>& tokens);
// Takes the group's tokens from the front and adds its attribute; a group cut short adds nothing.
void ConsumeTableField(host::AttributeList& list, std::deque<std::wstring>& tokens,
                       const NorlaTableField& field, host::Document* doc);
void ConsumeTableFields(host::AttributeList& list, std::deque<std::wstring>& tokens,
                        const NorlaTableFields& fields, host::Document* doc);
// All fields by position; none (nothing to apply) when the value has fewer fields than needed.
// Throws std::bad_cast for a numeric field that is not a number.
std::optional<host::AttributeList> ReadPositionalFields(const std::vector<std::wstring>& pieces, size_t first,
                                                        const NorlaTableFields& fields, host::Document* doc);

// A whole value by position or as tokens; none (nothing to apply) for a positional value that is
// short. Throws std::bad_cast as the readers above.
std::optional<host::AttributeList> ReadTableValue(const std::wstring& value, const NorlaTableFields& fields,
                                                  bool positional, host::Document* doc);

// The eight host classes of one stroke: weight, type, colour, tint, overprint, gap colour, gap
// tint, gap overprint; eleven fields in that order.
NorlaTableFields StrokeFields(const uint32_t (&classes)[8]);
