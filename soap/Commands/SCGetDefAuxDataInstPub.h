#pragma once
// The auxiliary-data fields of a publication instance, as groups of four items
// (int, int, text, int) directly in the response data.

#include "soap/access/SoapOperation.h"

class SCGetDefAuxDataInstPub : public SoapOperation
{
public:
    static constexpr int32_t kCode = 19;
    static constexpr int kParamCount = 1;

    explicit SCGetDefAuxDataInstPub(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> PubInstanceId{};

    int GetGroupCount() const { return DataCount() / 4; }
    int32_t GetFirstInt(int group) const { return GetIntItem(Data(), 4 * group); }
    int32_t GetSecondInt(int group) const { return GetIntItem(Data(), 4 * group + 1); }
    std::wstring GetText(int group) const { return GetTextItem(Data(), 4 * group + 2); }
    int32_t GetLastInt(int group) const { return GetIntItem(Data(), 4 * group + 3); }
};
