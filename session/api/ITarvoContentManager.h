#pragma once
// The session plug-in's content manager: its start-up call, the content entities of server
// objects, the registration of the preview images made for them, the content files and entity
// contents a check-in sends, and the notices of documents checked in and closed.

#include "host/kernel/HostObject.h"
#include "session/api/ContentRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// One content file of a check-in: kind 1 is a file of the repository's temporary folder that
// travels as an attachment, kind 2 one the server has already; other kinds are not sent.
struct TarvoContentFile
{
    int32_t id = 0;
    int32_t type = 0;
    std::wstring fileName;
    int32_t kind = 0;
    friend bool operator==(const TarvoContentFile&, const TarvoContentFile&) = default;
};

class TARVO_HOST_API ITarvoContentManager : public host::IPMUnknown
{
public:
    // What changes in the kept content, on the main thread; every report is empty by default.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void ContentRecordChanged(ContentRecord* record) {}
        virtual void ContentListChanged() {}
        virtual void EntityContentChanged(int32_t eiId, int32_t a, int32_t b, int32_t c, int32_t d) {}
    };
    // Listeners are not owned; each is kept once.
    virtual void AddListener(Listener* listener) = 0;
    virtual void RemoveListener(Listener* listener) = 0;

    virtual void Startup() = 0;
    // The preview file (a name in the previews folder) of the object of that type and id.
    virtual void RegisterPreview(int32_t objectType, int32_t objectId, const std::wstring& fileName) = 0;
    // The content record of the object with one more reference (give it back with
    // ReleaseContentRecord); null when the manager has none. The plug-in asks with (1, 0): with
    // its content, none made when missing.
    virtual ContentRecord* GetContentRecord(int32_t objectKind, int32_t objectId, int32_t withContent,
                                            int32_t createMissing) = 0;

    // The preview image rendered for a table graphic of the object (a file of the repository's
    // temporary folder); it travels with the check-in's content files.
    virtual void SetTablePreview(int32_t objectType, int32_t objectId, const std::wstring& path) = 0;

    virtual std::vector<TarvoContentFile> GetContentFiles() const = 0;
    // Saves the entity's content for the check-in of the document; false when it cannot.
    virtual bool SaveEIContent(int32_t eiId, int32_t docId) = 0;
    // The document was checked in; then the end of that notice.
    virtual void DocumentCheckedIn(int32_t docId) = 0;
    virtual void CheckInNoticeDone() = 0;
    // The document was closed after its last check-in; then its local information goes.
    virtual void DocumentClosed(int32_t documentId) = 0;
    virtual void DropDocumentInfo(int32_t documentId) = 0;
    // The user gave up on a local document the plug-in could not open.
    virtual void DropLocalDocumentInfo() = 0;
};
