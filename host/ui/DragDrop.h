#pragma once
// The host's drag and drop between its windows. A drag carries items, each promising data in
// flavours (four-character codes); the data of a flavour live on a data-exchange handler, a host
// object made per drag from the implementation a plug-in binds to that flavour, which also
// carries the plug-in's interfaces that hold the data. Drop targets ask the flavour helpers the
// plug-ins bind: could this target accept what is dragged, and then the drop command.
//
// A palette's drag source starts a drag (PaletteViews asks it on a mouse drag); the layout view
// is the drop target (its page item under the mouse). JUCE's drag moves the image and finds
// the target window; this layer only decides what is carried and who takes it.

#include "host/kernel/HostObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host
{
class ImplementationRegistry;
class CDragDropSource;
class DragDropController;

using PMFlavor = uint32_t;
using ErrorCode = int32_t;

constexpr PMFlavor FlavorFromCode(const char (&code)[5])
{
    return (static_cast<PMFlavor>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<PMFlavor>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<PMFlavor>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<PMFlavor>(static_cast<unsigned char>(code[3]));
}

inline constexpr InterfaceID kDataExchangeHandlerIID = 0x7510;
inline constexpr InterfaceID kDragDropTargetFlavorHelperIID = 0x7511;
inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFailure = 1;

namespace DragDrop
{
// The stages of a drop the target's helpers are told; only the drop itself changes anything.
enum DragDropCommand : int32_t
{
    kDragEnterCommand = 0,
    kDragWithinCommand = 1,
    kDropCommand = 2,
    kDragLeaveCommand = 3,
};

// What the data of a flavour can become at the target.
enum DataExchangeResponse : int32_t
{
    kCannotExchange = 0,
    kCanInternalize = 1,
};

// A target's answer: a drop effect of 0 refuses.
struct TargetResponse
{
    DataExchangeResponse exchange = kCannotExchange;
    int32_t dropEffect = 0;
    int32_t feedback = 0;
    int32_t flags = 0;

    bool Accepts() const { return dropEffect != 0; }
};

inline constexpr TargetResponse kWontAcceptTargetResponse{};
inline constexpr int32_t kCopyDropEffect = 1;
} // namespace DragDrop

// The base of a plug-in's data-exchange handler for one flavour.
class TARVO_HOST_API CDataExchangeHandlerFor : public IPMUnknown
{
public:
    explicit CDataExchangeHandlerFor(HostObject* boss) : boss_(boss) {}
    HostObject* GetBoss() const { return boss_; }

    // The handler's own operations. The host tells it when a drag starts and ends with its data,
    // asks whether it holds any (its data live in the interfaces on its host object, which the
    // host does not know) and which flavour it handles.
    virtual void DragStarted() {}
    virtual void DragEnded() {}
    virtual bool HoldsData() const { return false; }
    virtual PMFlavor GetFlavor() const = 0;

    // The host's: data of the flavour can be taken in (no external flavour: the drag is one
    // of this process, so the source handler's data are the target's).
    bool CanConvertExternalFlavor(PMFlavor external) const
    {
        return external == 0 || external == GetFlavor();
    }
    bool CanInternalizeData(PMFlavor from, PMFlavor to) const
    {
        return to == GetFlavor() && CanConvertExternalFlavor(from) && HoldsData();
    }
    bool Internalize(PMFlavor from, PMFlavor to) { return CanInternalizeData(from, to); }

private:
    HostObject* boss_;
};

// What a drop target's helper sees of a drag: the flavours its items promise.
class TARVO_HOST_API DragDataIterator
{
public:
    explicit DragDataIterator(const DragDropController& controller) : controller_(controller) {}
    bool HasFlavor(PMFlavor flavor) const;
    // Whether the flavour's data can be taken in here.
    DragDrop::DataExchangeResponse GetExchangeResponse(PMFlavor flavor) const;

private:
    const DragDropController& controller_;
};

// The base of a plug-in's drop-target helper: which drags it takes on which target (a page item
// of the front document), and the drop.
class TARVO_HOST_API CDragDropTargetFlavorHelper : public IPMUnknown
{
public:
    explicit CDragDropTargetFlavorHelper(HostObject* boss) : boss_(boss) {}
    HostObject* GetBoss() const { return boss_; }

    virtual DragDrop::TargetResponse CouldAcceptTypes(const UIDRef& target, const DragDataIterator* data,
                                                      const IPMUnknown* source,
                                                      const DragDropController* controller)
    {
        return DragDrop::kWontAcceptTargetResponse;
    }
    virtual ErrorCode ProcessDragDropCommand(const UIDRef& target, DragDropController* controller,
                                             DragDrop::DragDropCommand command)
    {
        return kFailure;
    }

private:
    HostObject* boss_;
};

// What a plug-in binds to a flavour: the handler's implementation and the implementations of
// the interfaces that hold the data, all on one host object per drag.
struct DataExchangeHandlerBinding
{
    PMFlavor flavor = 0;
    ImplementationID handler = 0;
    std::vector<std::pair<InterfaceID, ImplementationID>> interfaces;
};

// The session's drag-and-drop bindings and the drag going on.
class TARVO_HOST_API DragDropRegistry
{
public:
    DragDropRegistry();
    ~DragDropRegistry();

    void AddHandler(ImplementationRegistry& registry, DataExchangeHandlerBinding binding);
    void RemoveHandler(PMFlavor flavor);
    // Null when no plug-in handles the flavour.
    std::unique_ptr<HostObject> MakeHandler(PMFlavor flavor) const;

    void AddTargetHelper(CDragDropTargetFlavorHelper* helper);
    void RemoveTargetHelper(CDragDropTargetFlavorHelper* helper);
    const std::vector<CDragDropTargetFlavorHelper*>& GetTargetHelpers() const { return helpers_; }

    // Asks the source for the drag's content; when it gives items, JUCE's drag starts from the
    // component under the mouse. Call from a mouse-drag callback. False when no drag started.
    bool StartDrag(CDragDropSource& source, const juce::MouseEvent& event);
    // The drag going on (or the one last dropped, until the next starts); null before any.
    DragDropController* GetCurrentDrag() const { return current_.get(); }
    // Lets the drag and its image go (the plug-in unbinds).
    void EndDrag();
    // The description JUCE carries for the host's drags, so targets know them from others.
    static juce::var DragDescription();
    static bool IsHostDrag(const juce::var& description);

private:
    ImplementationRegistry* registry_ = nullptr;
    std::map<PMFlavor, DataExchangeHandlerBinding> handlers_;
    std::vector<CDragDropTargetFlavorHelper*> helpers_;
    std::unique_ptr<DragDropController> current_;
    // JUCE moves the image and finds the window under the mouse.
    std::unique_ptr<juce::DragAndDropContainer> container_;
};

// One drag: its items with the flavours they promise, the handlers that hold their data.
class TARVO_HOST_API DragDropController
{
public:
    explicit DragDropController(const DragDropRegistry& registry) : registry_(registry) {}
    ~DragDropController();
    DragDropController(const DragDropController&) = delete;
    DragDropController& operator=(const DragDropController&) = delete;

    // Source side. The handler of the flavour, made on the first ask and kept for the drag;
    // null when no plug-in handles it.
    HostObject* QueryHandler(PMFlavor flavor);
    void SetSourceHandler(HostObject* handler);
    void AddDragItem(uint32_t item);
    void AddItemFlavor(uint32_t item, PMFlavor flavor, uint32_t flags);
    bool HasItems() const { return !items_.empty(); }
    bool PromisesFlavor(PMFlavor flavor) const;

    // Target side. Takes the dragged data of the flavour into the target's handler.
    bool InternalizeDrag(PMFlavor external, PMFlavor flavor);
    HostObject* GetTargetHandler() const { return target_; }
    CDataExchangeHandlerFor* GetSourceHandlerOf(PMFlavor flavor) const;

private:
    struct Item
    {
        uint32_t id = 0;
        std::vector<std::pair<PMFlavor, uint32_t>> flavors;
    };
    const DragDropRegistry& registry_;
    std::map<PMFlavor, std::unique_ptr<HostObject>> handlers_;
    std::vector<HostObject*> sourceHandlers_;
    std::vector<Item> items_;
    HostObject* target_ = nullptr;
};
} // namespace host
