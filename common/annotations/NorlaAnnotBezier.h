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
    bool Read(NorlaSerializer& s) override;

    void Draw(NorlaDrawContext& ctx) override;
    bool HitTest(int& code, double x, double y) override;
    void GetInvalidBounds(double& x, double& y, double& w, double& h) override;
    void GetBounds(double& x, double& y, double& w, double& h) override;
    void MoveBy(double dx, double dy) override;
    void MoveTo(double x, double y) override;

    // A point equal to the last one is not added again.
    void AddPoint(double x, double y);
    const std::vector<NorlaAnnotPoint>& GetPoints() const { return points_; }
    const std::vector<NorlaAnnotPoint>& GetControlPoints() const { return controlPoints_; }

    void ComputeControlPoints();
    void ComputeBounds();

private:
    std::vector<NorlaAnnotPoint> points_;
    std::vector<NorlaAnnotPoint> controlPoints_;
    double minX_ = 0.0;
    double minY_ = 0.0;
    double maxX_ = 0.0;
    double maxY_ = 0.0;
};
