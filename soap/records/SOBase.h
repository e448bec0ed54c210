#pragma once
// The base of the server objects: a generic array whose item 0 is the object's kind and item 1
// its server id.

#include "soap/records/SoapData.h"

#include <memory>

class SOBase : public SoapData
{
public:
    // A new object of `itemCount` empty items with the kind in item 0.
    SOBase(int32_t kind, struct soap* context, int itemCount);
    // A view of a server object's array.
    explicit SOBase(norlas__array* array) : SoapData(array) {}

    static constexpr IntField<0> Kind{};
    static constexpr IntField<1> Id{};

    // The object of the array's kind, wrapping (not owning) the array, so it must not outlive
    // it; null for kinds 0, 11, 15, 17, unknown kinds and anything that is not such an array.
    static std::unique_ptr<SOBase> Create(norlas__array* array);

    // The server object held at a position; null when the position holds no array.
    template <int P>
    std::unique_ptr<SOBase> GetObject(ObjectField<P>) const
    {
        return Create(GetSubArray(GetArray(), P));
    }
};

// A server change set: changed, added and removed objects.
class SDUpdateGroup : public SoapData
{
public:
    // Only ever a view of server data.
    explicit SDUpdateGroup(norlas__array* array = nullptr) : SoapData(array) {}

    static constexpr ListField<0> Changed{};
    static constexpr ListField<1> Added{};
    static constexpr ListField<2> Removed{};
    static constexpr FieldInfo kLayout[] = {Changed, Added, Removed};

    // Entry i of one of the lists as a server object; null when there is none.
    template <int P>
    std::unique_ptr<SOBase> GetObjectAt(ListField<P> list, int index) const
    {
        return SOBase::Create(GetSubArray(Get(list), index));
    }
};
