/*
 * Starts operation 95 and searches its answer for single preferences. Find scans the returned list
 * in order, and GetValueText builds on it to turn the match into text.
 */
#include "soap/Commands/SCGetUserPref.h"

SCGetUserPref::SCGetUserPref(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}

bool SCGetUserPref::Find(const SOAuxData& wanted, SOAuxData& out) const
{
    const int count = Count(Preferences);
    for (int k = 0; k < count; ++k)
    {
        SOAuxData preference;
        // GetElement stands first so that a record it fails to read is skipped before its fields
        // are compared. All four parts must match; with the same key but a different second int,
        // the scan goes on.
        if (GetElement(Preferences, k, preference) && preference.GetId() == wanted.GetId() &&
            preference.GetInt9() == wanted.GetInt9() && preference.GetInt10() == wanted.GetInt10() &&
            preference.GetKey() == wanted.GetKey())
        {
            // Written only on a match, so the caller's record stays unchanged when the result is
            // false.
            out = preference;
            return true;
        }
    }
    return false;
}

std::wstring SCGetUserPref::GetValueText(const SOAuxData& wanted) const
{
    SOAuxData found;
    // A matching preference can still have a null value, so both cases give an empty string before
    // the pointer is used.
    if (!Find(wanted, found) || found.GetValue() == nullptr)
        return {};
    return found.GetValue()->ValueAsText();
}
