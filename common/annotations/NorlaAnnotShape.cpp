/*
 * Holds the state that annotation shapes share, stores it as a versioned record and rebuilds
 * shapes from a stream. ReadFromStream reads the kind, lets Create build the matching class and
 * has that object's ReadFields read the rest. Setters change a field and then call Notify, which
 * tells the shape's list, if it has one. Destruction is reported separately, to a single observer
 * shared by all shapes.
 */
#include "common/annotations/NorlaAnnotShape.h"

#include "common/NorlaSerializer.h"
#include "common/annotations/NorlaAnnotBezier.h"
#include "common/annotations/NorlaAnnotShapeList.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "common/annotations/NorlaDrawContext.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr int32_t kCommonPartVersion = 2;

// Version 1 kept the times as 32-bit unsigned seconds.
bool ReadTime(NorlaSerializer& s, int32_t version, int64_t& time)
{
    if (version != 1)
        return s.ReadInt64(time);
    uint32_t narrow = 0;
    if (!s.ReadUInt32(narrow))
        return false;
    // Widened from unsigned, so old times beyond the signed 32-bit range stay positive.
    time = static_cast<int64_t>(narrow);
    return true;
}
} // namespace

namespace
{
NorlaAnnotShape::GoneObserver goneObserver = nullptr;
}

void NorlaAnnotShape::SetGoneObserver(GoneObserver observer)
{
    goneObserver = observer;
}

void NorlaAnnotShape::TellGone(NorlaAnnotShape* shape)
{
    if (goneObserver != nullptr)
        goneObserver(shape);
}

NorlaAnnotShape::~NorlaAnnotShape()
{
    // The derived part is already destroyed here, so an observer can use the pointer to identify
    // the shape but not to reach its derived members.
    TellGone(this);
}

NorlaAnnotShape::NorlaAnnotShape(int32_t kind, double x, double y) : kind_(kind), x_(x), y_(y) {}

bool NorlaAnnotShape::Write(NorlaSerializer& s) const
{
    // The order is the record's format: after the kind, ReadFields must take the fields in this
    // same sequence.
    return s.WriteUInt32(static_cast<uint32_t>(kind_)) && s.WriteInt32(kCommonPartVersion) &&
           s.WriteInt32(reservedA_) && s.WriteInt32(spreadUID_) && s.WriteInt32(reservedB_) &&
           s.WriteInt32(authorId_) && s.WriteWString(authorName_) && s.WriteInt64(created_) &&
           s.WriteInt64(modified_) && s.WriteDouble(x_) && s.WriteDouble(y_) && WriteAnnotColor(s, colour_) &&
           s.WriteDouble(lineWidth_) && s.WriteWString(localPassword_);
}

bool NorlaAnnotShape::Read(NorlaSerializer& s)
{
    uint32_t kind = 0;
    // The kind is read only to step past it; the object keeps its own.
    return s.ReadUInt32(kind) && ReadFields(s);
}

bool NorlaAnnotShape::ReadFields(NorlaSerializer& s)
{
    int32_t version = 0;
    // The version comes first because it decides how wide the two times are. Fields are filled in
    // place, so a failed read leaves those before it changed.
    return s.ReadInt32(version) && s.ReadInt32(reservedA_) && s.ReadInt32(spreadUID_) &&
           s.ReadInt32(reservedB_) && s.ReadInt32(authorId_) && s.ReadWString(authorName_) &&
           ReadTime(s, version, created_) && ReadTime(s, version, modified_) && s.ReadDouble(x_) &&
           s.ReadDouble(y_) && ReadAnnotColor(s, colour_) && s.ReadDouble(lineWidth_) &&
           s.ReadWString(localPassword_);
}

void NorlaAnnotShape::Draw(NorlaDrawContext&) {}

void NorlaAnnotShape::DrawSelection(NorlaDrawContext& ctx)
{
    double x = 0, y = 0, w = 0, h = 0;
    // A virtual call, so the selection frame fits a derived shape that overrides only its bounds.
    GetBounds(x, y, w, h);
    ctx.SetColor(0.0, 0.0, 1.0);
    ctx.SetLineWidth(0.0);
    ctx.StrokeRect(x, y, x + w, y + h);
}

bool NorlaAnnotShape::HitTest(int&, double, double)
{
    return false;
}

void NorlaAnnotShape::GetInvalidBounds(double& x, double& y, double& w, double& h)
{
    x = y = w = h = 0.0;
}

void NorlaAnnotShape::GetBounds(double& x, double& y, double& w, double& h)
{
    x = y = w = h = 0.0;
}

void NorlaAnnotShape::MoveTo(double x, double y)
{
    // Each setter notifies, so the list hears of two changes for one move. A shape with further
    // coordinates has to override this to carry them along, as the curve does.
    SetX(x);
    SetY(y);
}

void NorlaAnnotShape::SetLineWidth(double width)
{
    lineWidth_ = width;
    Notify();
}

std::unique_ptr<NorlaAnnotShape> NorlaAnnotShape::Create(int kind)
{
    switch (kind)
    {
    case kAnnotBezier:
        return std::make_unique<NorlaAnnotBezier>(0.0, 0.0);
    case kAnnotTextShape:
        return std::make_unique<NorlaAnnotTextShape>(0.0, 0.0, 0.0, 0.0);
    default:
        // An unknown kind yields no shape, and ReadFromStream then stops with only the kind
        // consumed.
        return nullptr;
    }
}

std::unique_ptr<NorlaAnnotShape> NorlaAnnotShape::ReadFromStream(NorlaSerializer& s)
{
    int32_t kind = 0;
    if (!s.ReadInt32(kind))
        return nullptr;
    auto shape = Create(kind);
    if (shape == nullptr)
        return nullptr;
    // ReadFields rather than Read, because the kind has already been consumed; Read would take the
    // version for it.
    if (!shape->ReadFields(s))
        return nullptr;
    return shape;
}

void NorlaAnnotShape::SetX(double x)
{
    x_ = x;
    Notify();
}

void NorlaAnnotShape::SetY(double y)
{
    y_ = y;
    Notify();
}

void NorlaAnnotShape::SetColor(double r, double g, double b, double a)
{
    SetColor(NorlaAnnotColor{r, g, b, a});
}

void NorlaAnnotShape::SetColor(const NorlaAnnotColor& colour)
{
    colour_ = colour;
    Notify();
}

void NorlaAnnotShape::SetSpreadUID(int32_t uid)
{
    spreadUID_ = uid;
    Notify();
}

void NorlaAnnotShape::SetAuthor(int32_t authorId, const std::wstring& authorName,
                                const std::wstring& localPassword)
{
    authorId_ = authorId;
    authorName_ = authorName;
    localPassword_ = localPassword;
    Notify();
}

void NorlaAnnotShape::Touch()
{
    modified_ =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    Notify();
    // Zero stands for a creation time not yet set, so the first Touch gives both times the same
    // value and later ones change only modified_.
    if (created_ == 0)
    {
        created_ = modified_;
        Notify();
    }
}

void NorlaAnnotShape::GrownBounds(double& x, double& y, double& w, double& h)
{
    GetBounds(x, y, w, h);
    // The margin is the line width but at least 6, half of it on each side. With a line width of
    // 2, a box at (10,10) sized 20 by 20 becomes one at (7,7) sized 26 by 26.
    const double m = std::max(lineWidth_, 6.0);
    x -= m / 2;
    y -= m / 2;
    w += m;
    h += m;
}

void NorlaAnnotShape::Notify()
{
    // A shape outside a list can be changed freely; there is nobody to tell.
    if (list_ != nullptr)
        list_->Changed();
}
