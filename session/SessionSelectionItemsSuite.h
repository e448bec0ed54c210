#pragma once
// The session's selection suite of page items, over the host application's selection. The
// target is the frame of a text selection, else the first selected item. Refreshed items are
// kept for whoever wants to see them.

#include "session/api/ITarvoSelectionItemsSuite.h"

#include "common/NorlaPageItemRecord.h"

#include <string>
#include <vector>

namespace host
{
class Application;
}

namespace tarvo::session
{
class SessionSelectionItemsSuite : public ITarvoSelectionItemsSuite
{
public:
    explicit SessionSelectionItemsSuite(host::Application& application) : application_(application) {}

    // The page-item record of a box; a box without one reads as the empty record.
    static NorlaPageItemRecord LoadBoxRecord(const host::Database& database, host::UID uid);
    static void StoreBoxRecord(host::Database& database, host::UID uid, const NorlaPageItemRecord& record);

    bool IsTextSelection() const override;
    void GetSelectedItems(host::UIDList& items) const override;
    host::UIDRef GetCurrentTarget() const override;
    void RefreshItem(const host::UIDRef& item) override;

    const std::vector<host::UIDRef>& GetRefreshedItems() const { return refreshed_; }

    // A box selection of one item or more can be tagged; the tag goes into the page-item record
    // of every selected item, so it is saved, copied and undone with the document. Node checks
    // answer as a test sets them.
    bool CanTag() const override;
    void TagBox(const KivraTagCajaInfo& info) override;
    void GetBoxTagInfo(KivraTagCajaInfo& info) const override;
    int CheckNodeForBox(xercesc::DOMDocument* content, const xercesc::DOMElement* node, int32_t docId,
                        ContentRecord* record) override;
    void UntagSelection() override;

    // The document server id of each box node check, in order.
    const std::vector<int32_t>& GetCheckedDocIds() const { return checkedDocIds_; }

    // The target of the application's selection; shared with the text suite.
    static host::UIDRef TargetOf(const host::Application& application);

private:
    host::Application& application_;
    std::vector<host::UIDRef> refreshed_;
    std::vector<int32_t> checkedDocIds_;
};
} // namespace tarvo::session
