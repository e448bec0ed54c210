#pragma once
// The stored form of attribute values, strand runs and custom ranges: little-endian binary in
// a property of the object. Reading checks every count and length against the bytes there, so
// damaged data is a HostError, never a crash or a huge allocation. Internal to the host.

#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStrands.h"

#include <functional>

namespace host::codec
{
juce::var EncodeValue(const AttributeValue& value);
// Nothing when the property holds no well-formed value.
std::optional<AttributeValue> DecodeValue(const juce::var& stored);

juce::var EncodeRuns(const std::vector<StrandRun>& runs);
// The same bytes for the runs with their formats written out; each format is encoded once.
juce::var EncodeRuns(const std::vector<FormatRun>& runs, const std::vector<StrandRun>& formats);
// Throws HostError on damaged data; no runs for an empty property.
std::vector<StrandRun> DecodeRuns(const juce::var& stored);
// The runs that start before `end`, read no further.
std::vector<StrandRun> DecodeRunsBefore(const juce::var& stored, int end);

juce::var EncodeRanges(const std::vector<CustomRange>& ranges);
std::vector<CustomRange> DecodeRanges(const juce::var& stored);
// The ranges that start before `end` and the first one after them, read no further (ranges are
// stored in the order of their starts).
std::vector<CustomRange> DecodeRangesBefore(const juce::var& stored, int end);

using UIDMap = std::function<UID(UID)>;
// The value with every UID in it (lists included) passed through the map.
AttributeValue MapUIDs(const AttributeValue& value, const UIDMap& map);
AttributeList MapUIDs(const AttributeList& list, const UIDMap& map);
} // namespace host::codec
