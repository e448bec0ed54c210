#pragma once
// The formula record of a page item: whether the frame holds a formula and the formula file
// behind it. Loaded when constructed, stored (as version 1) when destroyed after a change.

#include "common/NorlaSerializable.h"
#include "commonVrell/handles/VrellPageItem.h"

#include <cstdint>
#include <string>

class NorlaVrellMathData : public NorlaSerializable
{
public:
    static constexpr int32_t kVersion = 1;

    explicit NorlaVrellMathData(const VrellPageItem& item);
    ~NorlaVrellMathData() override;
    NorlaVrellMathData(const NorlaVrellMathData&) = delete;
    NorlaVrellMathData& operator=(const NorlaVrellMathData&) = delete;

    bool Write(NorlaSerializer& s) const override;
    bool Read(NorlaSerializer& s) override;

    bool GetIsMath() const { return isMath_; }
    void SetIsMath(bool v)
    {
        if (isMath_ != v)
        {
            isMath_ = v;
            dirty_ = true;
        }
    }
    const std::string& GetFilePath() const { return filePath_; }
    void SetFilePath(const std::string& v)
    {
        if (filePath_ != v)
        {
            filePath_ = v;
            dirty_ = true;
        }
    }

private:
    bool isMath_ = false;
    std::string filePath_;
    VrellPageItem item_;
    bool dirty_ = false;
};
