#pragma once
// Binary data of the stored queries, as (int, text) pairs directly in the response data.

#include "soap/access/SoapOperation.h"

class SCGetQueriesBinaryData : public SoapOperationOf<SCGetQueriesBinaryData>
{
public:
    static constexpr int32_t kCode = 82;
    static constexpr int kParamCount = 0;

    using SoapOperationOf::SoapOperationOf;

    int GetPairCount() const { return DataCount() / 2; }
    int32_t GetId(int pair) const { return GetIntItem(Data(), 2 * pair); }
    std::wstring GetText(int pair) const { return GetTextItem(Data(), 2 * pair + 1); }
};
