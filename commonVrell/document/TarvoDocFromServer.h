#pragma once
// Fetches server layout documents with their EI data in one exchange, opens each in the host and
// fills its record from the answer; later finds pages in them or closes them again. Main thread
// only. Failures are thrown as NorlaSoapException; documents opened before a failure stay open
// for the caller's clean-up.

#include "commonVrell/document/KivraDocument.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class KivraPage;

class TarvoDocFromServer
{
public:
    TarvoDocFromServer() = default;
    // Deletes the files of both delete lists that exist.
    virtual ~TarvoDocFromServer();
    TarvoDocFromServer(const TarvoDocFromServer&) = delete;
    TarvoDocFromServer& operator=(const TarvoDocFromServer&) = delete;

    void AddDocumentId(int32_t id) { idSet2_.insert(id); }
    // The four options are sent as the command's parameters 3, 4, 5 and 8.
    void GetDocuments(bool option3, bool option4, bool option5, bool option8);
    // The first page of the open document whose side is 2 (sideFlag) or 3, else its first page.
    void GetPage(int32_t docId, bool sideFlag, KivraPage& page) const;
    // Closes the documents of AddDocumentId (marked B when flagB, else A) and tells the content
    // manager each id.
    void CloseDocuments(bool flagB);

    const std::map<int32_t, KivraDocument>& GetOpenedDocuments() const { return opened_; }

private:
    std::set<int32_t> idSet1_;
    std::set<int32_t> idSet2_;
    std::set<int32_t> idSet3_;
    std::vector<std::wstring> deleteList1_;
    std::map<int32_t, KivraDocument> opened_;
    std::set<int32_t> idSet4_;
    int32_t transactionId_ = 0;
    int32_t userId_ = 0;
    bool nonOwnedTransaction_ = false;
    std::vector<std::wstring> deleteList2_;
};
