/*
 * Answers privilege questions through the session's ITarvoPrivileges, and refuses whenever no such
 * interface is attached. The implementation attaches as it is built, holds a counted reference,
 * and gives it back on detach only if the same interface is still current.
 */
#include "soap/session/TarvoPrivileges.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoPrivileges.h"
#include "session/api/SessionInterfaceIDs.h"

namespace
{
class TarvoPrivilegesImpl : public TarvoPrivileges::Impl
{
public:
    // A virtual call made during construction runs this class's own Attach.
    TarvoPrivilegesImpl() { Attach(); }

    bool HasPrivilege(int32_t code, int32_t id1, int32_t id2) const override
    {
        return privileges_ != nullptr && privileges_->HasPrivilege(code, id1, id2);
    }
    bool HasStagePrivilege(int32_t code, int32_t id1, int32_t id2, int32_t id3) const override
    {
        return privileges_ != nullptr && privileges_->HasStagePrivilege(code, id1, id2, id3);
    }
    void Attach() override
    {
        // A session that went away (a test's) is not told; only shutdown releases.
        privileges_ = Current();
        if (privileges_ != nullptr)
            privileges_->AddRef();
    }
    void Detach() override
    {
        // Only the session still running gets the release: an earlier one may be gone.
        if (privileges_ != nullptr && privileges_ == Current())
            privileges_->Release();
        // Cleared even when nothing was released, so later checks answer false and a second detach
        // does nothing.
        privileges_ = nullptr;
    }

private:
    static ITarvoPrivileges* Current()
    {
        // Looked up afresh on each call, which lets Detach compare addresses without touching an
        // interface that may be gone.
        auto* session = host::GetExecutionContextSession();
        return session != nullptr
                   ? session->GetWorkspace().Query<ITarvoPrivileges>(tarvo::session::kPrivilegesIID)
                   : nullptr;
    }

    ITarvoPrivileges* privileges_ = nullptr;
};
} // namespace

TarvoPrivileges& TarvoPrivileges::Instance()
{
    static TarvoPrivileges privileges;
    return privileges;
}

TarvoPrivileges::TarvoPrivileges() : impl_(std::make_unique<TarvoPrivilegesImpl>()) {}

TarvoPrivileges::~TarvoPrivileges() = default;
