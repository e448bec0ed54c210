#pragma once
// The feedback shapes of one tracker, which its sprite draws: pointers the tracker owns or the
// spread's list holds, never this object.

#include <vector>

class NorlaAnnotShape;

inline constexpr unsigned kNorlaAnnotShapeDataIID = 0x186218;

class INorlaAnnotShapeData
{
public:
    virtual ~INorlaAnnotShapeData() = default;
    virtual void SetShapes(const std::vector<NorlaAnnotShape*>& shapes) = 0;
    virtual const std::vector<NorlaAnnotShape*>& GetShapes() const = 0;
};

class NorlaAnnotShapeData : public INorlaAnnotShapeData
{
public:
    void SetShapes(const std::vector<NorlaAnnotShape*>& shapes) override
    {
        if (&shapes != &shapes_)
            shapes_ = shapes;
    }
    const std::vector<NorlaAnnotShape*>& GetShapes() const override { return shapes_; }

private:
    std::vector<NorlaAnnotShape*> shapes_;
};
