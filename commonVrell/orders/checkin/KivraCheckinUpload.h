#pragma once
// What a check-in uploads before its command: the document file, the content files the session
// wrote and the page PDFs, each with its file attached, and the editor package of the related
// editor document, attached to the check-in command itself. The package is deleted when the
// check-in is done with it, or with this object.

#include "commonVrell/orders/checkin/KivraODepositarPaginaRun.h"

#include <cstdint>
#include <string>
#include <vector>

class KivraDocument;

class KivraCheckinUpload
{
public:
    KivraCheckinUpload() = default;
    ~KivraCheckinUpload() { DeleteFiles(); }
    KivraCheckinUpload(const KivraCheckinUpload&) = delete;
    KivraCheckinUpload& operator=(const KivraCheckinUpload&) = delete;

    CheckinOutcome UploadDocument(KivraCheckinRun& run, const std::wstring& documentPath);
    CheckinOutcome UploadContentAndPdfs(KivraCheckinRun& run, const std::vector<std::wstring>& pdfs);
    CheckinOutcome AttachEditorPackage(KivraCheckinRun& run, KivraDocument& document,
                                       int32_t relatedEditorDoc);
    void DeleteFiles();

private:
    bool Upload(KivraCheckinRun& run, const std::wstring& path, const char* type);

    std::wstring editorPackagePath_;
    // The first failure is the one the requester hears of.
    bool uploadFailed_ = false;
};
