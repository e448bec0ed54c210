#pragma once
// The annotations of one spread: every shape in drawing order (the last on top), the selection
// in the order it was made and the shapes the user deleted, kept until the list is cleared. The
// list owns the shapes of all and removed. Its record, its drawing and where it is kept belong
// to the session plug-in, which derives from it.

#include "common/annotations/NorlaAnnotShape.h"

#include <cstdint>
#include <memory>
#include <vector>

class NorlaDrawContext;
class NorlaSerializer;

class NorlaAnnotChangeListener
{
public:
    virtual ~NorlaAnnotChangeListener() = default;
    virtual void Changed() = 0;
};

class NorlaAnnotShapeList
{
public:
    NorlaAnnotShapeList();
    virtual ~NorlaAnnotShapeList();
    NorlaAnnotShapeList(const NorlaAnnotShapeList&) = delete;
    NorlaAnnotShapeList& operator=(const NorlaAnnotShapeList&) = delete;

    virtual bool Write(NorlaSerializer& s) const = 0;
    virtual bool Read(NorlaSerializer& s) = 0;
    virtual void Draw(NorlaDrawContext& ctx) = 0;
    // An empty list of the same kind: a record is read into one first, so that a record that
    // fails to read leaves the list it was meant for as it was.
    virtual std::unique_ptr<NorlaAnnotShapeList> NewEmpty() const = 0;

    // Replaces every shape (also the removed ones) by those of the other list, which is left
    // empty; one change is told.
    void TakeShapesFrom(NorlaAnnotShapeList& other);

    // Takes the shape over; null is ignored.
    void Add(NorlaAnnotShape* shape);
    // Hands the shape back to the caller.
    void Remove(NorlaAnnotShape* shape);
    NorlaAnnotShape* HitTest(int& code, double x, double y);
    void Select(NorlaAnnotShape* shape);
    void ClearSelection();
    std::vector<NorlaAnnotShape*> CopySelected() const { return selected_; }
    void DeleteSelected();
    void AppendAll(std::vector<NorlaAnnotShape*>& out) const;
    void AppendRemoved(std::vector<NorlaAnnotShape*>& out) const;
    void Clear();
    // Deletes the shapes of server authors other than the user; shapes without one stay.
    void RemoveForeignShapes(int32_t userId);

    // Never null: a list without a listener of its own tells nobody.
    void SetChangeListener(NorlaAnnotChangeListener* listener);
    void Changed() { listener_->Changed(); }

protected:
    // Deletes every shape of all and removed without telling the listener.
    void DeleteShapes();
    const std::vector<NorlaAnnotShape*>& All() const { return all_; }

private:
    std::vector<NorlaAnnotShape*> all_;
    std::vector<NorlaAnnotShape*> selected_;
    std::vector<NorlaAnnotShape*> removed_;
    NorlaAnnotChangeListener* listener_;
};
