#pragma once
// The data of a binary dragged from the asset palette: the binary's server id, held on the
// data-exchange handler of the flavour 'DAMF' for the length of the drag.

#include "host/kernel/HostObject.h"
#include "host/ui/DragDrop.h"

#include <cstdint>

inline constexpr host::InterfaceID kINorlaDAMScrapDataIID = 0x18621E;
inline constexpr host::PMFlavor kDAMFlavor = host::FlavorFromCode("DAMF");

class INorlaDAMScrapData : public host::IPMUnknown
{
public:
    virtual void SetBinaryId(int32_t id) = 0;
    virtual int32_t GetBinaryId() const = 0;
};
