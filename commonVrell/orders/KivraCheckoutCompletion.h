#pragma once
// Brings one checked-out document into line with the server's answer: a newer server version
// merged into a copy that was already here, the record's identities and version, the server
// data, the EI entries, the page records, the box locks and the styles check; then saves it.
// The styles reports of the documents of one check-out add up.

#include <cstdint>
#include <string>

class KivraDocument;
struct KivraServerDocument;

class KivraCheckoutCompletion
{
public:
    // tempFolder: where the check-out's downloads are, the styles documents among them.
    KivraCheckoutCompletion(bool readOnly, std::wstring tempFolder);

    // 0, or the error code when the document could not be brought up to date or saved: then
    // `problem` says why and the user has been told. A document whose merge failed is left as
    // the merge left it, unsaved.
    int32_t Complete(const KivraServerDocument& server, KivraDocument& document, bool presentLocally,
                     std::wstring& problem);

    bool IsStylesReportPending() const { return stylesReportPending_; }
    const std::wstring& GetStylesReport() const { return stylesReport_; }

private:
    void WriteServerData(const KivraServerDocument& server, KivraDocument& document) const;
    void WriteEIEntries(const KivraServerDocument& server, KivraDocument& document) const;
    void CheckStyles(const KivraServerDocument& server, KivraDocument& document);

    bool readOnly_;
    std::wstring temp_;
    std::wstring stylesReport_;
    bool stylesReportPending_ = false;
};
