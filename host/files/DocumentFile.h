#pragma once
// The host's own file format for documents (and later libraries and books):
//
//   8 bytes   magic "TARVOHDB"
//   uint32    format version (little-endian)
//   uint32    content kind (1 document)
//   uint64    payload length in bytes
//   uint64    payload checksum (FNV-1a, 64 bit)
//   payload   the binary juce::ValueTree stream
//
// Files are written to a temporary file beside the target and renamed into place. Reading
// checks the header, the length and the checksum, and every count and length of the stream, so a
// damaged, foreign or other-version file is refused with a clear error. Large black-box values
// are not loaded: they stay in the file read (see StoredBlob), and saving streams them through.

#include "host/kernel/HostTypes.h"

#include <juce_data_structures/juce_data_structures.h>

namespace host
{
enum class FileKind : uint32_t
{
    Document = 1,
    Library = 2,
    Book = 3,
};

class TARVO_HOST_API DocumentFile
{
public:
    // 2: text strands with attributes, custom text ranges, tables, footnotes, attached text.
    static constexpr uint32_t kFormatVersion = 3;

    // Throws HostError when the file cannot be written; the old file is then untouched.
    static void Write(const juce::File& file, FileKind kind, const juce::ValueTree& root);
    // Throws HostError naming the file and what is wrong with it.
    static juce::ValueTree Read(const juce::File& file, FileKind kind);
};
} // namespace host
