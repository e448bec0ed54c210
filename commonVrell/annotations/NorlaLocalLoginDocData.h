#pragma once
// The local users a document knows (black-box key 0xC1A0A on the document): int32 count, then
// per user the name and the password verifier as wide strings, in name order. Read when made,
// written when destroyed after a change. A legacy record holding a clear password is turned
// into verifiers as it is read, and written back so that the clear text does not stay.

#include "common/NorlaSerializable.h"
#include "host/kernel/HostTypes.h"

#include <map>
#include <string>

using NorlaLocalUsers = std::map<std::wstring, std::wstring>;

class NorlaLocalLoginDocData : public NorlaSerializable
{
public:
    static constexpr uint32_t kKey = 0xC1A0A;

    explicit NorlaLocalLoginDocData(const host::UIDRef& document);
    ~NorlaLocalLoginDocData() override;
    NorlaLocalLoginDocData(const NorlaLocalLoginDocData&) = delete;
    NorlaLocalLoginDocData& operator=(const NorlaLocalLoginDocData&) = delete;

    bool Write(NorlaSerializer& s) const override;
    bool Read(NorlaSerializer& s) override;

    // Puts the document's users into the map, replacing the verifiers of names present.
    void GetUsers(NorlaLocalUsers& users) const;
    void SetUsers(const NorlaLocalUsers& users);

private:
    bool changed_ = false;
    host::UIDRef document_;
    NorlaLocalUsers users_;
};
