#pragma once
// The feedback shapes of one tracker, which its sprite draws: pointers the tracker owns or the
// spread's list holds, never this object.

#include "host/kernel/HostObject.h"

#include <vector>

class NorlaAnnotShape;

inline constexpr unsigned kNorlaAnnotShapeDataIID = 0x186218;

class INorlaAnnotShapeData : public host::IPMUnknown
{
public:
    virtual void SetShapes(const std::vector<NorlaAnnotShape*>& shapes) = 0;
    virtual const std::vector<NorlaAnnotShape*>& GetShapes() const = 0;
};

class NorlaAnnotShapeData : public host::CPMUnknown<INorlaAnnotShapeData>
{
public:
    // On the host object of its tracker, beside the sprite that draws its shapes.
    explicit NorlaAnnotShapeData(host::HostObject* boss = nullptr) : CPMUnknown(boss) {}

    void SetShapes(const std::vector<NorlaAnnotShape*>& shapes) override
    {
        if (&shapes != &shapes_)
            shapes_ = shapes;
    }
    const std::vector<NorlaAnnotShape*>& GetShapes() const override { return shapes_; }

private:
    std::vector<NorlaAnnotShape*> shapes_;
};
