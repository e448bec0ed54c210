#pragma once
// An annotation drawn over a spread: a free-hand curve or a text note (or the select tracker's
// rubber band, which is never stored). The shape knows its author, its times, its colour and
// line width and the list that holds it; its record is a format shared with the document store,
// the side file and the document merge, so the field order below is fixed.

#include "common/annotations/NorlaAnnotGeometry.h"

#include <cstdint>
#include <memory>
#include <string>

class NorlaAnnotShapeList;
class NorlaDrawContext;
class NorlaSerializer;

enum AnnotationShapeKind : int32_t
{
    kAnnotTextShape = 1,
    kAnnotBezier = 2,
    kAnnotSelectShape = 3,
};

// 1-8 the handles from top-left to bottom-right, row by row; 9 the body.
enum AnnotationHitCode : int32_t
{
    kAnnotHitNothing = 0,
    kAnnotHitBody = 9,
};

class NorlaAnnotShape : public NorlaSerializable
{
public:
    NorlaAnnotShape(int32_t kind, double x, double y);
    // Tells the gone-observer first.
    ~NorlaAnnotShape() override;
    NorlaAnnotShape(const NorlaAnnotShape&) = delete;
    NorlaAnnotShape& operator=(const NorlaAnnotShape&) = delete;

    // The common part of the record; the kinds add theirs after it.
    bool Write(NorlaSerializer& s) const override;
    // The kind, then the fields.
    bool Read(NorlaSerializer& s) final;

    virtual void Draw(NorlaDrawContext& ctx);
    virtual void DrawSelection(NorlaDrawContext& ctx);
    virtual bool HitTest(int& code, double x, double y);
    virtual void Normalize() {}
    virtual void GetInvalidBounds(double& x, double& y, double& w, double& h);
    virtual void GetBounds(double& x, double& y, double& w, double& h);
    virtual void MoveBy(double, double) {}
    virtual void MoveTo(double x, double y);
    virtual void DragHandle(int, const NorlaAnnotPlaceData&, double, double) {}
    virtual void SetLineWidth(double width);

    // A new curve (2) or text note (1); null for any other kind.
    static std::unique_ptr<NorlaAnnotShape> Create(int kind);
    // The shape a record describes; null when the kind cannot be read or is unknown, or when the
    // record is cut short or malformed (a half-read shape is never handed out).
    static std::unique_ptr<NorlaAnnotShape> ReadFromStream(NorlaSerializer& s);

    int32_t GetKind() const { return kind_; }
    double GetX() const { return x_; }
    void SetX(double x);
    double GetY() const { return y_; }
    void SetY(double y);
    bool IsSelected() const { return selected_; }
    void SetSelected(bool selected) { selected_ = selected; }
    double GetLineWidth() const { return lineWidth_; }
    void SetColor(double r, double g, double b, double a);
    void SetColor(const NorlaAnnotColor& colour);
    const NorlaAnnotColor& GetColor() const { return colour_; }
    int32_t GetSpreadUID() const { return spreadUID_; }
    void SetSpreadUID(int32_t uid);
    int32_t GetAuthorId() const { return authorId_; }
    // The password is the author's verifier in local mode, empty otherwise.
    void SetAuthor(int32_t authorId, const std::wstring& authorName, const std::wstring& localPassword);
    std::wstring GetAuthorName() const { return authorName_; }
    std::wstring GetAuthorPassword() const { return localPassword_; }
    int64_t GetCreated() const { return created_; }
    int64_t GetModified() const { return modified_; }
    // Who must forget a shape that leaves its list for good (deleted, or moved to the list's
    // removed shapes): the palette, which holds shapes it shows. One observer; null for none.
    using GoneObserver = void (*)(NorlaAnnotShape* shape);
    static void SetGoneObserver(GoneObserver observer);
    static void TellGone(NorlaAnnotShape* shape);

    // Modified now; created too when it was never set.
    void Touch();
    NorlaAnnotShapeList* GetList() const { return list_; }
    void SetList(NorlaAnnotShapeList* list) { list_ = list; }

protected:
    // The record after its leading kind, which the stream factory has already read: stepping
    // back over it would make a file serializer drop and refill its buffer for every shape.
    virtual bool ReadFields(NorlaSerializer& s);
    void Notify();
    // GetBounds grown by half the line width (at least 3) on each side: what drawing touches.
    void GrownBounds(double& x, double& y, double& w, double& h);

private:
    int32_t kind_;
    double x_;
    double y_;
    bool selected_ = false;
    NorlaAnnotColor colour_;
    double lineWidth_ = 0.0;
    int32_t reservedA_ = 0;
    int32_t spreadUID_ = 0;
    int32_t reservedB_ = 0;
    int32_t authorId_ = 0;
    int64_t created_ = 0;
    int64_t modified_ = 0;
    std::wstring authorName_;
    std::wstring localPassword_;
    NorlaAnnotShapeList* list_ = nullptr;
};
