/*
 * Wraps an SOUser record as an item whose name and login come from Read; it adds no data members
 * of its own.
 */
#pragma once
// A user of the server.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemUser : public TarvoItemOf<13, SOUser>
{
public:
    TarvoItemUser() = default;
    explicit TarvoItemUser(const SOBase& record) { Fill(record); }

    std::wstring GetName() const override { return Read(SOUser::Name); }
    std::wstring GetTypeName() const override;
    std::wstring GetLogin() const { return Read(SOUser::Item3); }
};
