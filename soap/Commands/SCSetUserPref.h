#pragma once
// Stores user preferences, each one preference record.

#include "soap/access/SoapOperation.h"
#include "soap/records/SOAuxData.h"

class SCSetUserPref : public SoapOperationOf<SCSetUserPref>
{
public:
    static constexpr int32_t kCode = 96;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<ListField<0, SOAuxData>> Preferences{};

    // A preference by key, with a text value.
    void AddPreference(int32_t type, const std::string& key, const std::wstring& value);
    // A preference by two ints, with an int or a double value.
    void AddPreference(int32_t type, int32_t first, int32_t second, int32_t value);
    void AddPreference(int32_t type, int32_t first, int32_t second, double value);
};
