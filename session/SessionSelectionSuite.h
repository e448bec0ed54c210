#pragma once
// The session's selection suite of text, over the host application's selection.

#include "session/api/ITarvoSelectionSuite.h"

#include <string>
#include <vector>

namespace host
{
class Application;
}

namespace tarvo::session
{
class SessionTagUtils;

// Tags go on the selected text through the tag utilities; node checks answer as a test sets
// them and are recorded.
class SessionSelectionSuite : public ITarvoSelectionSuite
{
public:
    SessionSelectionSuite(host::Application& application, SessionTagUtils& tags)
        : application_(application), tags_(tags)
    {
    }

    host::UIDRef GetCurrentTarget() const override;
    host::UIDRef GetTextSelectionFrame() const override;
    bool CanInsertInsPoint() const override;
    int InsertInsPoint(int32_t storedEIId) override;

    bool RefusesTagging() const override;
    bool RefusesTaggingHere() const override { return false; }
    int ApplyTag(const TarvoTagObject& tag) override;
    void GetTagInfo(KivraTagInfo& info) const override;
    void UntagSelection() override;
    int CheckNodeForText(xercesc::DOMDocument* content, const xercesc::DOMElement* node,
                         ContentRecord* record) override;

private:
    host::UIDRef SelectedStory() const;

    host::Application& application_;
    SessionTagUtils& tags_;
};
} // namespace tarvo::session
