#pragma once
// The content a save writes into the content folder, as one step with the document it goes with.
// The files are staged in the folder ("<name>_temp<mark>") and a record of the save
// ("save-<mark>.pending": its document, its files, the entities they make edited) is written
// before the document is; once the document is written, the files go into place, the entities
// into "edited.txt", and the record goes. The program saving holds its record locked while the
// save runs: a record nobody holds is a save that was cut, settled at the next look at the folder,
// forward when its document holds the save's mark (it was written with it), else back. Moving
// forward again after a cut in its middle gives the same result, so any instant of a save leaves
// the document and the folder agreeing. A save without a document always goes forward. A record
// that names anything but its save's own files ("EI-<id>.xml", "EI-<id>.xsd" and their staged
// files), is not a regular file this user may read, or is larger than a record ever is, is no
// save's: it is left alone, and nothing goes for it.
//
// Every call but the destructor is made under the folder's lock.

#include "session/ContentFolder.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::session
{
class ContentSaves
{
public:
    struct Save
    {
        std::string mark;
        // Empty for content saved without a document (a check-in's).
        std::filesystem::path document;
        // The folder's files the save writes, with their bytes.
        std::vector<std::pair<std::string, std::string>> files;
        std::set<int32_t> edited;
    };

    explicit ContentSaves(const ContentFolder& folder) : folder_(folder) {}
    // The saves still held end here: their records stay, for the next look to settle.
    ~ContentSaves();
    ContentSaves(const ContentSaves&) = delete;
    ContentSaves& operator=(const ContentSaves&) = delete;

    // Stages the files and writes the record, held from now on. Throws ContentFolderError naming
    // the file that could not be written; nothing of the save is left then.
    void Begin(Save save);
    // The held save's files into place, its entities listed as edited; its record goes. Throws
    // ContentFolderError when the folder cannot be changed: the record stays held, to go forward
    // at the next look.
    void Forward(const std::string& mark);
    // The held save's files and record go.
    void Back(const std::string& mark);
    // The saves this program holds, by mark.
    const std::map<std::string, Save>& Held() const { return held_; }

    // Settles every record that no program holds: forward when `written` says its document was
    // written with the save, else back. A record that cannot be settled stops none of the others.
    void SettleCut(const std::function<bool(const Save&)>& written);
    // The files the saves of other programs are writing now.
    std::set<std::string> FilesInProgressElsewhere() const;
    // Removes every temporary ("<name>_temp<16 hex>", and what an earlier build's writes left)
    // that no save's record holds: what cut writes left. Each is named in the log as it goes.
    void RemoveLeftOvers() const;

private:
    static std::string RecordName(const std::string& mark);
    // The mark of a record's name; none for another name.
    static std::optional<std::string> MarkOf(const std::string& name);
    std::string RecordText(const Save& save) const;
    // The save a record's text describes; none for a text that is not a save's record, with the
    // reason in `refused`.
    static std::optional<Save> ParseRecord(const std::string& mark, const std::string& text,
                                           std::string& refused);
    // The record of a save nobody holds; none (logged, the record left alone) when it is not one.
    std::optional<Save> ReadRecord(const std::string& name, const std::string& mark);
    void LeftAlone(const std::string& record, const std::string& why);
    // Moves the staged files that are still there into place and lists the entities.
    void MoveForward(const Save& save) const;
    void Discard(const Save& save) const;

    const ContentFolder& folder_;
    std::map<std::string, Save> held_;
    std::map<std::string, int> locks_; // the record each held save keeps locked
    std::set<std::string> leftAlone_;  // the records that are not a save's, as logged
};
} // namespace tarvo::session
