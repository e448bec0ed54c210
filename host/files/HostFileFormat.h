#pragma once
// The host's file format: every document, library and book is one SQLite database.
//
//   host_file  one row: the program that wrote it, the format version and what the file holds
//   objects    one row per object (UID): its type, properties and the parts that have no UID of
//              their own, in JUCE's binary ValueTree stream; a child object appears there as a
//              reference to its own row, a black-box entry as its key without the data
//   boxes      the black-box entries of an object, by their place among its black boxes
//   payloads   black-box data: its size, and its bytes in parts (SQLite's values end at 1e9 bytes),
//              written and read in pieces through SQLite's blob I/O
//
// SQLite's header carries the program (application_id) and the format version (user_version),
// so a foreign or newer file is refused before any table is read.

#include <cstdint>

namespace host
{
enum class FileKind : uint32_t
{
    Document = 1,
    Library = 2,
    Book = 3,
};

namespace hostfile
{
inline constexpr uint32_t kFormatVersion = 4;
inline constexpr uint32_t kApplicationId = 0x54525648; // "TRVH"
inline constexpr const char* kProgram = "Tarvo host";

inline constexpr const char* kSchema = R"sql(
CREATE TABLE host_file (program TEXT NOT NULL, format INTEGER NOT NULL, kind INTEGER NOT NULL);
CREATE TABLE objects (uid INTEGER PRIMARY KEY, body BLOB NOT NULL);
CREATE TABLE payloads (id INTEGER PRIMARY KEY, size INTEGER NOT NULL);
CREATE TABLE payload_parts (payload INTEGER NOT NULL, part INTEGER NOT NULL, data BLOB NOT NULL,
                            UNIQUE (payload, part));
CREATE TABLE boxes (owner INTEGER NOT NULL, slot INTEGER NOT NULL, payload INTEGER NOT NULL,
                    PRIMARY KEY (owner, slot)) WITHOUT ROWID;
CREATE INDEX boxes_by_payload ON boxes (payload);
)sql";

// The deepest a tree read from a file may reach, the root at depth 0 and every part below an
// object (a strand, a run) a level of its own: what lies deeper is taken for damage.
inline constexpr int kMaxTreeDepth = 512;

// Black-box data from this size on stays in the file while the document is open.
inline constexpr uint64_t kStoredFromSize = 64 * 1024;
// Bytes of a payload in one row of payload_parts.
inline constexpr uint64_t kPartSize = 64ull << 20;

const char* KindName(FileKind kind);
} // namespace hostfile
} // namespace host
