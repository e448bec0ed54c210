#pragma once
// The XML schemas, and the one to preselect.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetSchemas : public SoapOperation
{
public:
    static constexpr int32_t kCode = 76;
    static constexpr int kParamCount = 2;

    explicit SCGetSchemas(norlas__CRequest* request = nullptr);

    // Parameters.
    // -1 unless the caller sets it.
    static constexpr Param<IntField<0>> Item0{};
    // 0, or the user.
    static constexpr Param<IntField<1>> UserId{};

    // Results.
    static constexpr Result<ListField<0, SDSchema>> Schemas{};

    // The schema to preselect; -1 before there is a response.
    int32_t GetPreselectedSchemaId() const;

private:
    static constexpr Result<IntField<1>> PreselectedSchemaId{};
};
