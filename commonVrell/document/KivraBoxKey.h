#pragma once
// Identifies a box across two copies of one document: the EI id as stored in the box's record,
// then its box id.

#include <cstdint>

class KivraBoxKey
{
public:
    KivraBoxKey() = default;
    KivraBoxKey(int32_t eiId, int32_t boxId) : eiId_(eiId), boxId_(boxId) {}
    KivraBoxKey(const KivraBoxKey&) = default;
    KivraBoxKey& operator=(const KivraBoxKey&) = default;
    virtual ~KivraBoxKey() = default;

    int32_t GetEIId() const { return eiId_; }
    int32_t GetBoxId() const { return boxId_; }

    friend bool operator<(const KivraBoxKey& a, const KivraBoxKey& b)
    {
        return a.eiId_ < b.eiId_ || (a.eiId_ == b.eiId_ && a.boxId_ < b.boxId_);
    }
    friend bool operator==(const KivraBoxKey& a, const KivraBoxKey& b)
    {
        return a.eiId_ == b.eiId_ && a.boxId_ == b.boxId_;
    }

private:
    int32_t eiId_ = 0;
    int32_t boxId_ = 0;
};
