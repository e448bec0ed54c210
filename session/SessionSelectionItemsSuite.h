#pragma once
// The session's selection suite of page items, over the host application's selection. The
// target is the frame of a text selection, else the first selected item. Refreshed items are
// kept for whoever wants to see them.

#include "session/api/ITarvoSelectionItemsSuite.h"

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

    bool IsTextSelection() const override;
    void GetSelectedItems(host::UIDList& items) const override;
    host::UIDRef GetCurrentTarget() const override;
    void RefreshItem(const host::UIDRef& item) override;

    const std::vector<host::UIDRef>& GetRefreshedItems() const { return refreshed_; }

    // The target of the application's selection; shared with the text suite.
    static host::UIDRef TargetOf(const host::Application& application);

private:
    host::Application& application_;
    std::vector<host::UIDRef> refreshed_;
};
} // namespace tarvo::session
