#pragma once
// The record the plug-in keeps on a page: its server page id, the server's page index and
// order value, and the page's own EI. Loaded when constructed, stored (as version 2) when
// destroyed after a setter changed it.

#include "common/NorlaSerializable.h"
#include "commonVrell/handles/VrellPage.h"

#include <cstdint>

class NorlaVrellPageData : public NorlaSerializable
{
public:
    static constexpr int32_t kVersion = 2;

    explicit NorlaVrellPageData(const VrellPage& page);
    ~NorlaVrellPageData() override;
    NorlaVrellPageData(const NorlaVrellPageData&) = delete;
    NorlaVrellPageData& operator=(const NorlaVrellPageData&) = delete;

    bool Write(NorlaSerializer& s) const override;
    bool Read(NorlaSerializer& s) override;
    // Stores an empty frame: the page keeps no record, and this object stores nothing more.
    void Clear();

    int32_t GetPageId() const { return pageId_; }
    void SetPageId(int32_t v) { Set(pageId_, v); }
    int32_t GetPageIndex() const { return pageIndex_; }
    void SetPageIndex(int32_t v) { Set(pageIndex_, v); }
    int32_t GetOrder() const { return order_; }
    void SetOrder(int32_t v) { Set(order_, v); }
    int32_t GetEIId() const { return eiId_; }
    void SetEIId(int32_t v) { Set(eiId_, v); }

private:
    void Set(int32_t& member, int32_t value)
    {
        if (member != value)
        {
            member = value;
            dirty_ = true;
        }
    }

    int32_t pageId_ = 0;
    int32_t pageIndex_ = 0;
    int32_t order_ = 0;
    int32_t eiId_ = 0;
    VrellPage page_;
    bool dirty_ = false;
    bool removed_ = false;
};
