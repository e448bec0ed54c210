#pragma once
// What the server says of one layout document in its answers (SDInfoDoc with its pages and
// EIs), copied out of the answer so it outlives the exchange that brought it.

#include <cstdint>
#include <string>
#include <vector>

class KivraDocument;
class SDInfoDoc;
class SDInfoEI;

struct KivraServerPage
{
    int32_t pageId = 0;
    int32_t number = 0; // 1-based index in the document's page list
    int32_t order = 0;
    int32_t eiId = 0;
};

struct KivraServerEI
{
    int32_t eiId = 0;
    bool firstFlag = false;
    bool layoutCheckedOut = false;
    bool contentCheckedOut = false;
    int32_t pageId = 0;
    std::wstring name;
    int32_t kind = 0;
    int32_t linkedId = 0;
    int32_t docId = 0;

    static KivraServerEI From(const SDInfoEI& record);

    // Writes the EI's entry into the document as the server hands it out; in a read-only copy
    // nothing is checked out.
    void WriteEntry(KivraDocument& document, bool readOnly) const;
};

struct KivraServerDocument
{
    int32_t docId = 0;
    int32_t version = 0;
    std::wstring fileReference; // the name the file travels under
    int32_t kind = 0;
    std::wstring name;
    std::wstring attachedFile; // the name of the file attached to the answer, if any
    std::vector<KivraServerPage> pages;
    std::vector<KivraServerEI> eis;
    int32_t handedVersion = 0; // of the copy last handed to this user; 0 = none
    std::wstring fileStem;
    int32_t ceId = 0;
    int32_t secondContextId = 0;
    int32_t pubInstanceId = 0;
    int32_t stylesValueA = 0;
    int32_t stylesValueB = 0;
    bool allStories = false;
    int32_t checkInValue = 0;
    std::wstring stylesReference; // empty: no styles document
    int32_t assetValue = 0;
    int32_t previewResolution = 0;
    int32_t previewScale = 0;
    int32_t previewWidth = 0;

    static KivraServerDocument From(const SDInfoDoc& record);

    // Writes the server's data of the document into it: its id, the layout kind, its version,
    // check-in and asset values and preview settings.
    void WriteDocumentData(KivraDocument& document) const;

    // Writes each page's server identity, order and EI into the document's page at its index;
    // pages the document lacks are skipped.
    void WritePageRecords(KivraDocument& document) const;
};
