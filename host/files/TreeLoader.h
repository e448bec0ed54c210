#pragma once
// Puts a database's tree together from the rows of its file: each object's body, its children
// by reference, its black-box entries from the payloads (small ones read, large ones left in the
// file as StoredBlobs). Every object must be reached exactly once from the root.

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace host
{
class HostFile;

class TreeLoader
{
public:
    // Throws HostError with the problem (without the file's name).
    static juce::ValueTree Load(const std::shared_ptr<HostFile>& file);
};
} // namespace host
