/*
 * Keeps three vectors of shape pointers in step: a shape is owned through the drawing vector or
 * the removed one, while the selection merely points at shapes whose own flag is set along with
 * it. Adding and taking over set a shape's back pointer, Remove clears it and gives ownership
 * away, and DeleteSelected parks shapes instead of freeing them. The listener is told once per
 * change of contents, after the vectors agree again; selecting tells it nothing.
 */
#include "common/annotations/NorlaAnnotShapeList.h"

#include <algorithm>

namespace
{
class NobodyListens : public NorlaAnnotChangeListener
{
public:
    void Changed() override {}
};

NobodyListens nobody;

void EraseFirst(std::vector<NorlaAnnotShape*>& shapes, NorlaAnnotShape* shape)
{
    auto found = std::find(shapes.begin(), shapes.end(), shape);
    if (found != shapes.end())
        shapes.erase(found);
}
} // namespace

NorlaAnnotShapeList::NorlaAnnotShapeList() : listener_(&nobody) {}

NorlaAnnotShapeList::~NorlaAnnotShapeList()
{
    // Not Clear: the listener hears nothing from a list that is being destroyed.
    DeleteShapes();
}

void NorlaAnnotShapeList::SetChangeListener(NorlaAnnotChangeListener* listener)
{
    listener_ = listener != nullptr ? listener : &nobody;
}

void NorlaAnnotShapeList::Add(NorlaAnnotShape* shape)
{
    if (shape == nullptr)
        return;
    shape->SetList(this);
    all_.push_back(shape);
    Changed();
}

void NorlaAnnotShapeList::TakeShapesFrom(NorlaAnnotShapeList& other)
{
    // Without this test DeleteShapes would free the very shapes that are to be taken.
    if (&other == this)
        return;
    DeleteShapes();
    all_ = std::move(other.all_);
    selected_ = std::move(other.selected_);
    removed_ = std::move(other.removed_);
    // The language promises no particular content for a moved-from vector; anything left in it
    // would be deleted by both lists.
    other.all_.clear();
    other.selected_.clear();
    other.removed_.clear();
    for (NorlaAnnotShape* shape : all_)
        shape->SetList(this);
    for (NorlaAnnotShape* shape : removed_)
        shape->SetList(this);
    Changed();
}

void NorlaAnnotShapeList::Remove(NorlaAnnotShape* shape)
{
    EraseFirst(selected_, shape);
    shape->SetSelected(false);
    // A shape outside all_, such as one already in removed_, has been unselected above but keeps
    // its list and its owner.
    auto found = std::find(all_.begin(), all_.end(), shape);
    if (found == all_.end())
        return;
    shape->SetList(nullptr);
    all_.erase(found);
    Changed();
}

NorlaAnnotShape* NorlaAnnotShapeList::HitTest(int& code, double x, double y)
{
    // Backwards, so that where shapes overlap the topmost one answers.
    for (auto it = all_.rbegin(); it != all_.rend(); ++it)
        if ((*it)->HitTest(code, x, y))
            return *it;
    return nullptr;
}

void NorlaAnnotShapeList::Select(NorlaAnnotShape* shape)
{
    shape->SetSelected(true);
    if (std::find(selected_.begin(), selected_.end(), shape) == selected_.end())
        selected_.push_back(shape);
}

void NorlaAnnotShapeList::ClearSelection()
{
    for (NorlaAnnotShape* shape : all_)
        shape->SetSelected(false);
    selected_.clear();
}

void NorlaAnnotShapeList::DeleteSelected()
{
    std::vector<NorlaAnnotShape*> kept;
    kept.reserve(all_.size());
    for (NorlaAnnotShape* shape : all_)
    {
        if (shape->IsSelected())
        {
            shape->SetSelected(false);
            // Ownership passes to removed_ and the list pointer stays set, so AppendRemoved can
            // still report the shape.
            removed_.push_back(shape);
            NorlaAnnotShape::TellGone(shape);
        }
        else
            kept.push_back(shape);
    }
    all_ = std::move(kept);
    selected_.clear();
    Changed();
}

void NorlaAnnotShapeList::AppendAll(std::vector<NorlaAnnotShape*>& out) const
{
    out.insert(out.end(), all_.begin(), all_.end());
}

void NorlaAnnotShapeList::AppendRemoved(std::vector<NorlaAnnotShape*>& out) const
{
    out.insert(out.end(), removed_.begin(), removed_.end());
}

void NorlaAnnotShapeList::Clear()
{
    DeleteShapes();
    Changed();
}

void NorlaAnnotShapeList::DeleteShapes()
{
    for (NorlaAnnotShape* shape : all_)
        delete shape;
    for (NorlaAnnotShape* shape : removed_)
        delete shape;
    all_.clear();
    selected_.clear();
    removed_.clear();
}

void NorlaAnnotShapeList::RemoveForeignShapes(int32_t userId)
{
    std::vector<NorlaAnnotShape*> kept;
    kept.reserve(all_.size());
    for (NorlaAnnotShape* shape : all_)
    {
        // For user 7, shapes of authors 0 and 7 stay and one of author 9 is deleted.
        const int32_t author = shape->GetAuthorId();
        if (author == 0 || author == userId)
        {
            kept.push_back(shape);
            continue;
        }
        // Must precede the delete, or the selection would keep a dangling pointer.
        EraseFirst(selected_, shape);
        delete shape;
    }
    all_ = std::move(kept);
    Changed();
}
