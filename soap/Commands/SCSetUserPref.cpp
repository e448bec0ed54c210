/*
 * Builds preference records for operation 96. Each AddPreference overload fills a fresh record and
 * appends it to the one list parameter, so repeated calls collect several preferences in the same
 * request.
 */
#include "soap/Commands/SCSetUserPref.h"

#include "common/TextConversions.h"

SCSetUserPref::SCSetUserPref(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}

void SCSetUserPref::AddPreference(int32_t type, const std::string& key, const std::wstring& value)
{
    SOAuxData preference;
    preference.SetId(type);
    // Keys must arrive as UTF-8; the value is wide text already and needs no conversion.
    preference.SetKey(Utf8ToWide(key));
    preference.SetValue(value.c_str());
    Append(Preferences, preference);
}

void SCSetUserPref::AddPreference(int32_t type, int32_t first, int32_t second, int32_t value)
{
    SOAuxData preference;
    preference.SetId(type);
    // Two ints identify the preference here, so no key is set.
    preference.SetInt9(first);
    preference.SetInt10(second);
    preference.SetValue(value);
    Append(Preferences, preference);
}

void SCSetUserPref::AddPreference(int32_t type, int32_t first, int32_t second, double value)
{
    SOAuxData preference;
    preference.SetId(type);
    preference.SetInt9(first);
    preference.SetInt10(second);
    preference.SetValue(value);
    Append(Preferences, preference);
}
