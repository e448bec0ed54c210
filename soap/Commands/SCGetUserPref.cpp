#include "soap/Commands/SCGetUserPref.h"

bool SCGetUserPref::Find(const SOAuxData& wanted, SOAuxData& out) const
{
    const int count = Count(Preferences);
    for (int k = 0; k < count; ++k)
    {
        SOAuxData preference;
        if (GetElement(Preferences, k, preference) && preference.GetId() == wanted.GetId() &&
            preference.GetInt9() == wanted.GetInt9() && preference.GetInt10() == wanted.GetInt10() &&
            preference.GetKey() == wanted.GetKey())
        {
            out = preference;
            return true;
        }
    }
    return false;
}

std::wstring SCGetUserPref::GetValueText(const SOAuxData& wanted) const
{
    SOAuxData found;
    if (!Find(wanted, found) || found.GetValue() == nullptr)
        return {};
    return found.GetValue()->ValueAsText();
}

std::wstring SCGetUserPref::GetValue(const SDUserPref& request) const
{
    const norlas__array* wanted = request.GetArray();
    const int count = Count(Preferences);
    for (int k = 0; k < count; ++k)
    {
        SOAuxData preference;
        if (!GetElement(Preferences, k, preference) || preference.GetId() != GetIntItem(wanted, 0) ||
            preference.GetInt9() != GetIntItem(wanted, 1) || preference.GetInt10() != GetIntItem(wanted, 2) ||
            preference.GetKey() != request.Get(SDUserPref::Key))
            continue;
        return GetTextItem(preference.GetArray(), 6);
    }
    return {};
}
