#pragma once
// What the stand-in server's operations work on: the fixture's documents (layout and styles) and
// libraries with their locks, versions and files, its pages and entities, and a storage folder
// for the files clients send. Built from the fixture when the operations are installed; changes
// live in memory only. Handlers hold Lock() for the length of one operation.

#include "tools/content-server/ContentServer.h"
#include "tools/content-server/FixtureStore.h"
#include "tools/content-server/WireItem.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ContentModel
{
public:
    struct Document
    {
        WireItem record;          // SDInfoDoc: pages, entities and server values
        int32_t lockedBy = 0;     // the user who has it checked out
        int32_t syncLockedBy = 0; // the user whose check-in is under way
        // The stages that check-in's page synchronisation chose (page or entity -> stage), held
        // with its lock: applied when the check-in lands, dropped when it is unlocked instead.
        std::map<int32_t, int32_t> heldPageStages;
        std::map<int32_t, int32_t> heldEntityStages;
        // Entity -> (layout, content) checked out, while the document is checked out.
        std::map<int32_t, std::pair<bool, bool>> checkedOut;
        std::map<int32_t, std::filesystem::path> versions; // version -> file
        std::map<int32_t, int32_t> handedVersions;         // user -> version last handed out
        int32_t editorDocument = 0; // the related editor document a check-in must send with it
    };
    struct Library
    {
        WireItem record; // SDLibrary: id, name and file
        int32_t lockedBy = 0;
        int32_t version = 1;
        std::filesystem::path file;
    };

    // The files a binary received (an empty path: none). A binary without any falls back to the
    // fixture's file of its file name.
    struct BinaryFiles
    {
        std::filesystem::path editable;
        std::filesystem::path exchange;
        std::filesystem::path smallThumbnail;
        std::filesystem::path mediumThumbnail;
        bool sameFile = false;
        int32_t version = 0;
    };
    // Binaries sent inside an open transaction: kept aside, with their files, until it ends.
    struct BinaryTransaction
    {
        int32_t user = 0;
        std::vector<std::pair<WireItem, BinaryFiles>> binaries;
    };

    explicit ContentModel(FixtureStore& store);
    ~ContentModel();
    ContentModel(const ContentModel&) = delete;
    ContentModel& operator=(const ContentModel&) = delete;

    std::mutex& Lock() { return lock_; }
    FixtureStore& Store() { return store_; }

    std::map<int32_t, Document>& Documents() { return documents_; }
    std::map<int32_t, Library>& Libraries() { return libraries_; }
    Document* FindDocument(int32_t id);
    // By its file reference (the name its current file travels under).
    Document* DocumentOfFile(const std::wstring& reference);
    Document* DocumentOfPage(int32_t pageId);
    // An entity listed in a document, or the entity of one of its pages.
    Document* DocumentOfEntity(int32_t entityId);
    Library* FindLibrary(int32_t id);
    // PDF export presets by id (SDPresetInfo), from the lookup table "Presets".
    std::map<int32_t, WireItem>& Presets() { return presets_; }
    std::map<int32_t, BinaryFiles>& Binaries() { return binaries_; }
    std::map<int32_t, BinaryTransaction>& BinaryTransactions() { return binaryTransactions_; }

    // The current version and file of a document; the file is empty when it has none yet.
    static int32_t CurrentVersion(const Document& document);
    static std::filesystem::path CurrentFile(const Document& document);
    // The user's name (SOUser item 4), or "user <id>".
    std::wstring UserName(int32_t userId) const;
    // A new id of an object kind (or of documents, kind 7, and libraries, kind 8), above every id
    // the fixture holds.
    int32_t NewId(int kind);

    // Keeps the bytes of an attached file of the request; the file is found again by its name.
    // Throws std::runtime_error when the request did not carry the file's bytes.
    std::filesystem::path Receive(const RecordedRequest& request, const WireFile& file);
    // A file received earlier under the name.
    std::optional<std::filesystem::path> Received(const std::wstring& name) const;
    // Copies a file into the storage as the given version of a document or library.
    std::filesystem::path KeepVersion(const std::string& prefix, int32_t id, int32_t version,
                                      const std::filesystem::path& source, const std::wstring& name);

private:
    FixtureStore& store_;
    std::mutex lock_;
    std::filesystem::path storage_;
    std::map<int32_t, Document> documents_;
    std::map<int32_t, Library> libraries_;
    std::map<int32_t, WireItem> presets_;
    std::map<int32_t, BinaryFiles> binaries_;
    std::map<int32_t, BinaryTransaction> binaryTransactions_;
    std::map<std::wstring, std::filesystem::path> received_;
    std::map<int, int32_t> lastIds_;
};

// The server's error for an operation: an mError code and text.
struct OperationError
{
    int32_t code;
    std::wstring text;
};
