#pragma once
// Brings a document that is open in the host, but not on the server yet, onto the server as a new
// layout document: registers its pages and the entities found in its boxes, binds it to the new
// server records, applies the server's page templates and adverts, and saves it into the local
// repository as the working copy of the new document. When the registration fails the open
// document is left as it was; a failure after it is reported as a warning (code 2).

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/KivraOrden.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class mkivra__ImportDocument_Request;
class SCRegisterDocPages;
class SDApplyDocPage;
class SDInfoDoc;
class TarvoDocFromServer;

class KivraOImportDoc : public KivraOrden
{
public:
    // The request is read while the order runs; it must outlive the run.
    KivraOImportDoc(mkivra__ImportDocument_Request* request, bool signalWhenDone);

    void Ejecutar() override;

private:
    // The boxes that belong to one entity, by the entity's id in the document.
    using BoxGroups = std::map<int32_t, std::vector<KivraPageItem>>;

    void Status(const wchar_t* text);
    void PreparePages(KivraDocument& document, SCRegisterDocPages& command) const;
    void PrepareBoxes(KivraDocument& document, SCRegisterDocPages& command, BoxGroups& groups) const;
    void Bind(KivraDocument& document, const SCRegisterDocPages& command, const SDInfoDoc& record,
              const BoxGroups& groups) const;
    // The steps of binding: the new EIs on the boxes, the server's EIs and pages, the EIs' states.
    void TagCreatedEIs(KivraDocument& document, const SCRegisterDocPages& command,
                       const BoxGroups& groups) const;
    static void TakeServerPages(KivraDocument& document, const SDInfoDoc& record);
    static void TakeEntityStates(KivraDocument& document, const SCRegisterDocPages& command, int32_t docId);
    void ApplyTemplatesAndAdverts(KivraDocument& document, const SCRegisterDocPages& command);
    static bool UsesModelPage(const SDApplyDocPage& layout);
    void PlaceAdverts(KivraDocument& document, const SDApplyDocPage& layout);
    // Each page whose layout names a model page gets the model's template boxes, the layout's tag
    // texts, the order and the template marks.
    static void ApplyModelPages(KivraDocument& document, const std::vector<SDApplyDocPage>& layouts,
                                const TarvoDocFromServer& models);
    void WarnAdvertsSkipped(const SDApplyDocPage& layout);
    bool SaveWorkingCopy(KivraDocument& document, const SDInfoDoc& record, const std::wstring& extension);
    void RemoveTemporaryCopy() const;
    // The document leaves whatever server state it had: tracked changes accepted, page data and
    // record cleared.
    static void ClearServerState(KivraDocument& document);
    // After the server registered the document: the working copy, templates and adverts, and
    // the record on every box.
    void Complete(KivraDocument& document, const SCRegisterDocPages& command, const SDInfoDoc& record,
                  const std::wstring& extension);

    mkivra__ImportDocument_Request* request_;
    std::wstring temporaryCopy_;
};
