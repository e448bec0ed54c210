#pragma once
// The session's selection suite of text, over the host application's selection.

#include "session/api/ITarvoSelectionSuite.h"

namespace host
{
class Application;
}

namespace tarvo::session
{
class SessionSelectionSuite : public ITarvoSelectionSuite
{
public:
    explicit SessionSelectionSuite(host::Application& application) : application_(application) {}

    host::UIDRef GetCurrentTarget() const override;
    host::UIDRef GetTextSelectionFrame() const override;
    bool CanInsertInsPoint() const override;
    int InsertInsPoint(int32_t storedEIId) override;

private:
    host::Application& application_;
};
} // namespace tarvo::session
