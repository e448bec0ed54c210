#pragma once
// Dragging a binary from the asset palette onto a frame: the scrap data that holds the dragged
// binary, the data-exchange handler of its flavour and the layout's drop target for it, which
// takes the binary into a graphic frame of the front document.

#include "plugin/views/INorlaDAMScrapData.h"

// Only one id is held: each store replaces the one before.
class NorlaDAMScrapData : public host::CPMUnknown<INorlaDAMScrapData>
{
public:
    using host::CPMUnknown<INorlaDAMScrapData>::CPMUnknown;
    void SetBinaryId(int32_t id) override { binaryId_ = id; }
    int32_t GetBinaryId() const override { return binaryId_; }

private:
    int32_t binaryId_ = 0;
};

class NorlaDAMDEHandler : public host::CDataExchangeHandlerFor
{
public:
    using host::CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    void DragStarted() override {}
    void DragEnded() override {}
    // The id lives in the scrap data beside the handler, set before the drag starts.
    bool HoldsData() const override { return true; }
    host::PMFlavor GetFlavor() const override { return kDAMFlavor; }
};

class NorlaDAMDNDFlavorHelper : public host::CDragDropTargetFlavorHelper
{
public:
    using host::CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;
    // Offered over a graphic frame (filled or not), refused over anything else.
    host::DragDrop::TargetResponse CouldAcceptTypes(const host::UIDRef& target,
                                                    const host::DragDataIterator* data,
                                                    const host::IPMUnknown* source,
                                                    const host::DragDropController* controller) override;
    // The drop: the binary's file fetched for the front document, placed, the frame bound to it.
    host::ErrorCode ProcessDragDropCommand(const host::UIDRef& target, host::DragDropController* controller,
                                           host::DragDrop::DragDropCommand command) override;
};
