#pragma once
// The annotation list the session keeps for a spread. Its record: int32 version 1, uint32 shape
// count, then per shape a uint32 byte length and the shape's own record, so that a reader
// consumes exactly what was written even when it cannot make sense of one shape. Changes are
// noted, so that the store writes the list into the document only when it is saved.

#include "common/annotations/NorlaAnnotShapeList.h"

#include <functional>

namespace tarvo::session
{
class SessionAnnotList : public NorlaAnnotShapeList
{
public:
    SessionAnnotList();

    bool Write(NorlaSerializer& s) const override;
    // Replaces the list's shapes with those of the record; false, with the list as it was, when
    // the record is cut short or malformed.
    bool Read(NorlaSerializer& s) override;
    void Draw(NorlaDrawContext& ctx) override;
    std::unique_ptr<NorlaAnnotShapeList> NewEmpty() const override;

    bool IsDirty() const { return dirty_; }
    void SetClean() { dirty_ = false; }
    // Told after every change of the list or one of its shapes.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    class Listener : public NorlaAnnotChangeListener
    {
    public:
        explicit Listener(SessionAnnotList& list) : list_(list) {}
        void Changed() override;

    private:
        SessionAnnotList& list_;
    };

    // Adds the record's shapes to this (empty) list; false when the record is cut short.
    bool ReadShapes(NorlaSerializer& s);

    Listener listener_{*this};
    bool dirty_ = false;
    std::function<void()> onChange_;
};
} // namespace tarvo::session
