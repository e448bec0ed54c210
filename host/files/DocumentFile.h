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

    // A copy of the tree that is not yet at `file`: written whole, once, into a temporary beside it
    // (where its links lead) and read from there, for a document bound to `file` whose own save
    // (Save below) then writes its changes into the temporary and renames it into place. The name
    // keeps what it holds until then; an unsaved temporary goes with this (cut, at the next open or
    // save of `file`). Throws HostError as Write, the file then untouched.
    class Staged
    {
    public:
        Staged(const juce::File& file, FileKind kind, const juce::ValueTree& root);
        ~Staged();
        Staged(const Staged&) = delete;
        Staged& operator=(const Staged&) = delete;

        // The tree read from the temporary, its stored values reading from there.
        Opened Take() { return std::move(opened_); }

        // Saves the database read from the temporary to the file: its changes since go into the
        // temporary (unless they would leave it too large for what it holds: then it is written
        // whole, as any save), which then replaces the file, and it reads from the file from then
        // on. A database read from elsewhere is saved as DocumentFile::Save saves it. Throws
        // HostError as Save, the file then untouched.
        void Save(Database& database);

    private:
        juce::File file_;
        FileKind kind_;
        std::string place_;
        std::unique_ptr<SaveTemporary> temporary_;
        Opened opened_; // closed before the temporary goes
    };

    // Saves the database to `file` and holds that file open for it; only the changes when it is
    // the file the database was read from or last saved to (unless they would leave it too large
    // for what it holds). Throws HostError as Write.
    static void Save(Database& database, const juce::File& file, FileKind kind);
};
} // namespace host
