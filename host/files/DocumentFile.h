#pragma once
// Documents, libraries and books in the host's file format (see HostFileFormat.h).
//
// Opening reads the tree, not the payloads: large black-box data stays in the file (StoredBlob)
// and the file stays open with the database. Saving to the file a database was read from writes
// only what changed since, in one transaction; saving anywhere else, or where writing the changes
// would leave more than a tenth of the file unused (what the document dropped), writes a whole
// new file beside the target and renames it into place, with the permissions of the file it
// replaces, and through a symbolic link into the file the link names. Either way an interrupted
// save leaves the last saved state, and what it left beside the file goes at the next open or
// save; and either way a file another program changed, or put in the document's place, since the
// document read it is refused. A file whose name leaves no room for SQLite's journal beside it is
// always written whole.

#include "host/files/HostFileFormat.h"
#include "host/kernel/HostTypes.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <string>

namespace host
{
class Database;
class HostFile;
class SaveTemporary;

class TARVO_HOST_API DocumentFile
{
public:
    static constexpr uint32_t kFormatVersion = hostfile::kFormatVersion;

    struct Opened
    {
        juce::ValueTree root;
        std::shared_ptr<HostFile> file; // what the root's stored values read from
    };
    // Throws HostError naming the file and what is wrong with it.
    static Opened Open(const juce::File& file, FileKind kind);
    static juce::ValueTree Read(const juce::File& file, FileKind kind) { return Open(file, kind).root; }

    // The whole tree into a new file that replaces `file`; returns it held open. The tree's stored
    // values keep reading from the file they came from: the new file may go again. Throws
    // HostError when it cannot be written; the old file is then untouched.
    static std::shared_ptr<HostFile> Write(const juce::File& file, FileKind kind,
                                           const juce::ValueTree& root);

    // The place of a copy that is not yet at `file` (Save a Copy): a temporary made beside the name
    // (where its links lead) at once, so that a name that cannot be written is refused before the
    // copy opens. The copy opens from its document's tree, not from a file: what its open changes
    // costs no write, and what its open takes out never reaches a file. Its save (Save below) then
    // writes it whole, once, into the temporary and renames that into place. The name keeps what
    // it holds until then; an unsaved temporary goes with this (cut, at the next open or save of
    // `file`). Throws HostError as Write, the file then untouched.
    class Staged
    {
    public:
        Staged(const juce::File& file, FileKind kind);
        ~Staged();
        Staged(const Staged&) = delete;
        Staged& operator=(const Staged&) = delete;

        // Writes the database's tree into the temporary, reads that back and renames it into place;
        // the database is bound to the file from then on, its stored values reading from the files
        // they stand in (its document's, which the copy shares). Throws HostError as Save, the file
        // then untouched.
        void Save(Database& database);

    private:
        juce::File file_;
        FileKind kind_;
        std::string place_;
        std::unique_ptr<SaveTemporary> temporary_;
    };

    // Saves the database to `file` and holds that file open for it; only the changes when it is
    // the file the database was read from or last saved to (unless they would leave it too large
    // for what it holds). Throws HostError as Write.
    static void Save(Database& database, const juce::File& file, FileKind kind);
};
} // namespace host
