#pragma once
// The body of one object's row: the object's node in JUCE's binary ValueTree stream, with each
// child that is an object of its own written as a reference to its row (`#object` with its UID)
// and each of its black-box entries as its key alone (the data is a payload of the file). Parts
// without a UID (text runs, settings) stay in the body whole.
//
// Reading checks every count and length against the bytes that are there before allocating, and
// the depth, so a damaged row is a clear error rather than a huge allocation or a deep recursion.
// Names and texts are UTF-8; those that are not (another program's one-byte encoding) read as
// Latin-1, so that the tree saves as it reads.

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <span>

namespace host::objectrows
{
inline const juce::Identifier childObject{"#object"};

juce::MemoryBlock Encode(const juce::ValueTree& object);
// Throws HostError with the problem ("the file is damaged (...)").
juce::ValueTree Decode(std::span<const uint8_t> body);
} // namespace host::objectrows
