#pragma once
// A free-hand curve: the points the user drew, joined by quadratic end segments and cubic
// inner segments whose control points follow from the neighbours of each point.

#include "common/annotations/NorlaAnnotShape.h"

#include <vector>

class NorlaAnnotBezier : public NorlaAnnotShape
{
public:
    NorlaAnnotBezier(double x, double y);

    bool Write(NorlaSerializer& s) const override;

    void Draw(NorlaDrawContext& ctx) override;
    bool HitTest(int& code, double x, double y) override;
    void GetInvalidBounds(double& x, double& y, double& w, double& h) override;
    void GetBounds(double& x, double& y, double& w, double& h) override;
    void MoveBy(double dx, double dy) override;
    void MoveTo(double x, double y) override;

    // A point equal to the last one is not added again.
    void AddPoint(double x, double y);
    const std::vector<NorlaAnnotPoint>& GetPoints() const { return points_; }
    const std::vector<NorlaAnnotPoint>& GetControlPoints() const
    {
        EnsureGeometry();
        return controlPoints_;
    }

protected:
    bool ReadFields(NorlaSerializer& s) override;

private:
    // The control points and bounds follow the points; they are derived when first asked for
    // after a change, so reading a large list does not pay for curves nobody draws.
    void EnsureGeometry() const;
    void ComputeControlPoints() const;
    void ComputeBounds() const;

    std::vector<NorlaAnnotPoint> points_;
    mutable bool geometryStale_ = true;
    mutable std::vector<NorlaAnnotPoint> controlPoints_;
    mutable double minX_ = 0.0;
    mutable double minY_ = 0.0;
    mutable double maxX_ = 0.0;
    mutable double maxY_ = 0.0;
};
