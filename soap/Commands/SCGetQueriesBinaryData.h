#pragma once
// Binary data of the stored queries, as (int, text) pairs directly in the response data.

#include "soap/access/SoapOperation.h"

class SCGetQueriesBinaryData : public SoapOperation
{
public:
    static constexpr int32_t kCode = 82;
    static constexpr int kParamCount = 0;

    explicit SCGetQueriesBinaryData(norlas__CRequest* request = nullptr);

    int GetPairCount() const { return DataCount() / 2; }
    int32_t GetId(int pair) const { return GetIntItem(Data(), 2 * pair); }
    std::wstring GetText(int pair) const { return GetTextItem(Data(), 2 * pair + 1); }
};
