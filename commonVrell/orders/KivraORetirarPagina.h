#pragma once
// Checks pages and EIs out of the server and opens the documents that hold them, as working
// copies (their boxes then locked or unlocked by the EIs checked out) or as read-only copies.
// Every file the server lists that is not here in a usable version is downloaded into the
// repository's temporary folder and moved into the document's folder only when all arrived.
// A run that fails sets the order's error code and message, besides telling the user.

#include "commonVrell/orders/KivraOrden.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class KivraCheckoutFiles;
class KivraCheckoutCompletion;
class KivraDocument;
class TarvoServerCall;
struct KivraServerDocument;

class KivraORetirarPagina : public KivraOrden
{
public:
    KivraORetirarPagina();
    ~KivraORetirarPagina() override;

    void SetReadOnly(bool value) { readOnly_ = value; }
    void SetCheckoutLayout(bool value) { checkoutLayout_ = value; }
    void SetCheckoutContent(bool value) { checkoutContent_ = value; }
    void SetAllEis(bool value) { allEis_ = value; }
    void SetStageId(int32_t value) { stageId_ = value; }
    void AddPage(int32_t pageId) { pages_.push_back(pageId); }
    void AddEi(int32_t eiId) { eis_.push_back(eiId); }

    void Ejecutar() override;

private:
    // A file to download: the server's reference and the document kind.
    struct Download
    {
        std::wstring reference;
        int32_t kind = 0;
    };

    bool RequestCheckout(TarvoServerCall& call, std::vector<KivraServerDocument>& documents);
    std::vector<Download> PlanDownloads(const std::vector<KivraServerDocument>& documents,
                                        const KivraCheckoutFiles& files);
    bool DownloadAll(TarvoServerCall& call, const std::vector<Download>& downloads,
                     const KivraCheckoutFiles& files);
    void OpenDocuments(const std::vector<KivraServerDocument>& documents, const KivraCheckoutFiles& files,
                       KivraCheckoutCompletion& completion);
    // The document of the record, opened now or already open; false when the run failed on it.
    bool TakeDocument(const KivraServerDocument& server, const KivraCheckoutFiles& files,
                      KivraDocument& document, bool& presentLocally, bool& skip);
    bool OpenFile(const std::wstring& path, KivraDocument& document);
    void Fail(int32_t code, const std::wstring& message);

    bool readOnly_ = false;
    bool checkoutLayout_ = false;
    bool checkoutContent_ = false;
    bool allEis_ = false;
    int32_t stageId_ = 0;
    std::vector<int32_t> pages_;
    std::vector<int32_t> eis_;

    // One run: the read-only copies already open, and whether it has failed.
    std::set<int32_t> openReadOnly_;
    bool failed_ = false;
};
