#pragma once
// A user of the server.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemUser : public TarvoItemOf<13>
{
public:
    TarvoItemUser() = default;
    explicit TarvoItemUser(const SOBase& record) { Fill(record); }

    std::wstring GetTypeName() const override;
    std::wstring GetLogin() const { return login_; }

protected:
    void Fill(const SOBase& record) override;

private:
    std::wstring login_;
};
