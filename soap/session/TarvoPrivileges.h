#pragma once
// The user's privileges, asked of the session plug-in. Global privileges pass 0, 0 as context
// ids; object privileges the ids of the object acted on. Everything is refused while detached.

#include <cstdint>
#include <memory>

class TarvoPrivileges
{
public:
    class Impl
    {
    public:
        virtual ~Impl() = default;
        virtual bool HasPrivilege(int32_t code, int32_t id1, int32_t id2) const = 0;
        virtual bool HasStagePrivilege(int32_t code, int32_t id1, int32_t id2, int32_t id3) const = 0;
        virtual void Attach() = 0;
        virtual void Detach() = 0;
    };

    // Joins the session plug-in's privileges on first use.
    static TarvoPrivileges& Instance();
    virtual ~TarvoPrivileges();
    TarvoPrivileges(const TarvoPrivileges&) = delete;
    TarvoPrivileges& operator=(const TarvoPrivileges&) = delete;

    bool HasPrivilege(int32_t code, int32_t id1, int32_t id2) const
    {
        return impl_->HasPrivilege(code, id1, id2);
    }
    // Stage changes: code 104 for pages, 1100 for information entities.
    bool HasStagePrivilege(int32_t code, int32_t id1, int32_t id2, int32_t id3) const
    {
        return impl_->HasStagePrivilege(code, id1, id2, id3);
    }
    // Joins the session plug-in's privileges again after a release (a new login session).
    void Attach() { impl_->Attach(); }
    // Leaves the session plug-in (shutdown, before the login data is detached).
    void Release() { impl_->Detach(); }

private:
    TarvoPrivileges();

    std::unique_ptr<Impl> impl_;
};
