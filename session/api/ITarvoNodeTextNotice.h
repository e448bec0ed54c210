#pragma once
// Operation 36 of the session plug-in's tag utilities (interface 0xC1A35): the text of a tagged
// element of an object's content changed outside the layout. Reached by a cast of that interface.

#include <cstdint>

class ITarvoNodeTextNotice
{
public:
    virtual ~ITarvoNodeTextNotice() = default;
    virtual void NodeTextChanged(int32_t objectType, int32_t objectId, int32_t nodeId) = 0;
};
