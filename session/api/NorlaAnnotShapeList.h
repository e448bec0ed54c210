#pragma once
// The annotation shapes of one spread, in list order; the list owns them and tells its observer
// when they change.

#include "session/api/NorlaAnnotShape.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class NorlaAnnotShapeList
{
public:
    NorlaAnnotShapeList() = default;
    NorlaAnnotShapeList(const NorlaAnnotShapeList&) = delete;
    NorlaAnnotShapeList& operator=(const NorlaAnnotShapeList&) = delete;

    void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }

    static void Add(NorlaAnnotShapeList& list, std::unique_ptr<NorlaAnnotShape> shape)
    {
        if (shape == nullptr)
            return;
        shape->SetList(&list);
        list.shapes_.push_back(std::move(shape));
        list.Notify();
    }
    // Appends the shapes, which stay the list's.
    static void GetShapes(const NorlaAnnotShapeList& list, std::vector<NorlaAnnotShape*>& shapes)
    {
        for (const auto& shape : list.shapes_)
            shapes.push_back(shape.get());
    }
    // Deletes every shape written by someone other than the user; shapes without author stay.
    static void RemoveForeignShapes(NorlaAnnotShapeList& list, int32_t userId)
    {
        std::erase_if(list.shapes_, [userId](const auto& shape)
                      { return shape->GetAuthorId() != 0 && shape->GetAuthorId() != userId; });
        list.Notify();
    }

private:
    void Notify() const
    {
        if (observer_)
            observer_();
    }

    std::vector<std::unique_ptr<NorlaAnnotShape>> shapes_;
    std::function<void()> observer_;
};
