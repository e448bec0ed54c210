#pragma once
// The session plug-in's selection suite of text (interface 0xC1A33 on the host's selection
// manager): the selection's target and the frame that holds a text selection.

#include "host/kernel/HostObject.h"

class TARVO_HOST_API ITarvoSelectionSuite : public host::IPMUnknown
{
public:
    // The null reference when nothing is selected.
    virtual host::UIDRef GetCurrentTarget() const = 0;
    // The null reference when no text is selected.
    virtual host::UIDRef GetTextSelectionFrame() const = 0;
    // Whether an insertion point can go where the text selection starts.
    virtual bool CanInsertInsPoint() const = 0;
    // Puts the EI's insertion point where the text selection starts; 0 when it was made.
    virtual int InsertInsPoint(int32_t storedEIId) = 0;
};
