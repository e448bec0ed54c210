#pragma once
// The formatting of a text in two strands of runs. The paragraph strand gives every paragraph
// (up to and with its paragraph end, which carries them) one paragraph style and local
// paragraph attributes; the
// character strand gives runs of characters a character style and local character attributes.
// Both cover the whole text, its end character included. What a character looks like is its
// effective attributes: paragraph style chain, local paragraph attributes, character style
// chain, local character attributes, later ones winning.

#include "host/text/TextAttributes.h"

#include <vector>

namespace host
{
enum class Strand
{
    Paragraph,
    Character,
};

struct StrandRun
{
    int start = 0;
    int length = 0;
    UID style = kInvalidUID;
    AttributeList attributes;
    friend bool operator==(const StrandRun&, const StrandRun&) = default;
};

// A run that takes one of a list of formats (the style and attributes of a StrandRun) by its
// index: runs that share a format share its attributes.
struct FormatRun
{
    int length = 0;
    int format = 0;
};

class TARVO_HOST_API TextStrands
{
public:
    static std::vector<StrandRun> GetRuns(const Document& doc, UID text, Strand strand);
    // The runs that start before `end`: those of [0, end) of a long text, without the rest.
    static std::vector<StrandRun> GetRunsBefore(const Document& doc, UID text, Strand strand, int end);
    // The run that holds the index; an empty run outside the text.
    static StrandRun GetRunAt(const Document& doc, UID text, Strand strand, int index);
    // The character run at the index with the text's custom attributes added to its attributes:
    // the longest range around the index where style, local and custom attributes stay the same.
    static StrandRun GetCharacterRunAt(const Document& doc, UID text, int index);

    // A paragraph style or paragraph attributes reach whole paragraphs: every paragraph that
    // the range touches (the one at start when the range is empty).
    static void ApplyStyle(Document& doc, UID text, Strand strand, int start, int length, UID style);
    // Local attributes are merged into what the range has.
    static void SetAttributes(Document& doc, UID text, Strand strand, int start, int length,
                              const AttributeList& attributes);
    // Removes the classes from the range's local attributes; every class when none are given.
    static void ClearAttributes(Document& doc, UID text, Strand strand, int start, int length,
                                const std::vector<uint32_t>& classes = {});

    static AttributeList GetEffectiveAttributes(const Document& doc, UID text, int index);
    static std::optional<AttributeValue> GetEffectiveAttribute(const Document& doc, UID text, int index,
                                                               uint32_t attributeClass);

    // Kept in step with the text by TextStories: a new text in the given styles, and the runs
    // after [start, start + removed) became `inserted` characters. Inserted characters take the
    // paragraph they land in and the character run of the character before them (of the one
    // after them at the start of the text).
    static void Initialise(Document& doc, UID text, UID paragraphStyle, UID characterStyle);
    static void Replace(Document& doc, UID text, int start, int removed, int inserted);
    // Puts runs copied from another text over [start, start + runs' length) (the runs start at 0).
    static void Overlay(Document& doc, UID text, Strand strand, int start, std::vector<StrandRun> runs);
    // The same with runs that name their formats: what Overlay makes of the runs with their
    // formats written out, each format compared and encoded once.
    static void Overlay(Document& doc, UID text, Strand strand, int start, std::vector<StrandRun> formats,
                        const std::vector<FormatRun>& runs);

private:
    static void Write(Document& doc, UID text, Strand strand, std::vector<StrandRun> runs);
    static void Write(Document& doc, UID text, Strand strand, std::vector<StrandRun> formats,
                      std::vector<FormatRun> runs);
};
} // namespace host
