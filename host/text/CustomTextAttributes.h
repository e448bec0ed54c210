#pragma once
// Attributes that plug-ins put on ranges of text (tags, insertion points), by the plug-in's own
// attribute class IDs. Unlike formatting they belong to their range: text inserted strictly
// inside a range joins it, text inserted at either end stays outside, deleting text shrinks the
// ranges it touches and a range with no character left goes away. Copies of text take them along.

#include "host/text/TextAttributes.h"

#include <vector>

namespace host
{
struct CustomRange
{
    uint32_t attributeClass = 0;
    int start = 0;
    int length = 0;
    AttributeValue value;
    friend bool operator==(const CustomRange&, const CustomRange&) = default;
};

class TARVO_HOST_API CustomTextAttributes
{
public:
    // Sets the class over the range, replacing what the class had there; neighbouring ranges
    // of the class with an equal value join it. The range must lie in the text.
    static void Apply(Document& doc, UID text, int start, int length, uint32_t attributeClass,
                      const AttributeValue& value);
    // Removes the class (every class when 0) from the range.
    static void Clear(Document& doc, UID text, int start, int length, uint32_t attributeClass = 0);

    // In text order (by start, then class).
    static std::vector<CustomRange> GetRanges(const Document& doc, UID text);
    // Those that start before `end` and the first one after them: what decides the attributes of
    // [0, end) of a long text, without the rest.
    static std::vector<CustomRange> GetRangesBefore(const Document& doc, UID text, int end);
    // The ranges that hold the index.
    static std::vector<CustomRange> GetAt(const Document& doc, UID text, int index);

    // Kept in step with the text by TextStories (see above), and copies of text.
    static void Replace(Document& doc, UID text, int start, int removed, int inserted);
    // Adds ranges copied from another text, moved by `offset`.
    static void Overlay(Document& doc, UID text, int offset, const std::vector<CustomRange>& ranges);

private:
    static void Write(Document& doc, UID text, std::vector<CustomRange> ranges);
};
} // namespace host
