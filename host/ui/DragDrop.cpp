/*
 * Carries a drag from its source to its target. StartDrag lets the source fill a new
 * DragDropController with items and handlers, then leaves the image and the mouse tracking to
 * JUCE. The target side asks through DragDataIterator what is promised and takes the data with
 * InternalizeDrag. The registry keeps the controller after the drop, until the next drag replaces
 * it or EndDrag drops it. Handler objects are built from plug-in implementations, so removing a
 * binding ends the drag first.
 */
#include "host/ui/DragDrop.h"

#include "host/kernel/ImplementationRegistry.h"
#include "host/ui/ControlView.h"

#include <algorithm>

namespace host
{
namespace
{
constexpr const char* kHostDragDescription = "host drag";

// The image JUCE moves with the mouse: the source's outline when it gives one (an empty one
// draws nothing), else JUCE's snapshot of the component the drag started in.
juce::ScaledImage DragImage(CDragDropSource& source)
{
    juce::Path outline;
    if (!source.DoMakeDragOutlineRegion(outline))
        return {};
    // A null image would make JUCE take its snapshot, so drawing nothing needs a real image: one
    // transparent pixel.
    if (outline.isEmpty())
        return juce::ScaledImage(juce::Image(juce::Image::ARGB, 1, 1, true));
    // The extra pixel on each side leaves room for the stroke. An outline at (10, 20) sized 30 by
    // 40 gives bounds at (9, 19) sized 32 by 42; shifted by (-9, -19), its corner is drawn at (1,
    // 1).
    const auto bounds = outline.getBounds().getSmallestIntegerContainer().expanded(1);
    juce::Image image(juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::black);
    g.strokePath(outline, juce::PathStrokeType(1.0f),
                 juce::AffineTransform::translation(static_cast<float>(-bounds.getX()),
                                                    static_cast<float>(-bounds.getY())));
    return juce::ScaledImage(image);
}
} // namespace

bool DragDataIterator::HasFlavor(PMFlavor flavor) const
{
    return controller_.PromisesFlavor(flavor);
}

DragDrop::DataExchangeResponse DragDataIterator::GetExchangeResponse(PMFlavor flavor) const
{
    // A promise alone is not enough: a source handler of this flavour must be set and must hold
    // data. The 0 stands for no external flavour, a drag within this process.
    const CDataExchangeHandlerFor* handler = controller_.GetSourceHandlerOf(flavor);
    return handler != nullptr && handler->CanInternalizeData(0, flavor) ? DragDrop::kCanInternalize
                                                                        : DragDrop::kCannotExchange;
}

DragDropRegistry::DragDropRegistry() : container_(std::make_unique<juce::DragAndDropContainer>()) {}

DragDropRegistry::~DragDropRegistry()
{
    // Members are destroyed in reverse order, which would take the container before the drag.
    // Ending the drag here lets its handlers finish while the whole registry still exists.
    current_.reset();
}

void DragDropRegistry::AddHandler(ImplementationRegistry& registry, DataExchangeHandlerBinding binding)
{
    // The registry passed last serves all flavours, and a second binding for a flavour replaces
    // the first.
    registry_ = &registry;
    const PMFlavor flavor = binding.flavor;
    handlers_[flavor] = std::move(binding);
}

void DragDropRegistry::RemoveHandler(PMFlavor flavor)
{
    // The current drag may hold a host object made from this binding, so it has to go before the
    // binding does.
    EndDrag();
    handlers_.erase(flavor);
}

void DragDropRegistry::EndDrag()
{
    // The drag's handlers go before their plug-in's code does, and JUCE's drag image (which it
    // deletes, or fades out, a moment after the drop) before JUCE and its display.
    current_.reset();
    // Deleting the old container takes its drag images along; the new one keeps StartDrag usable.
    container_ = std::make_unique<juce::DragAndDropContainer>();
    // Desktop::getInstance would create a desktop if there were none, so it is asked only while
    // JUCE's message manager exists. The call stops every running animation, not only the drag
    // image's; false leaves the components where they are.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
}

std::unique_ptr<HostObject> DragDropRegistry::MakeHandler(PMFlavor flavor) const
{
    const auto found = handlers_.find(flavor);
    if (found == handlers_.end() || registry_ == nullptr)
        return nullptr;
    auto boss = std::make_unique<HostObject>("data exchange handler", registry_);
    boss->AddImplementation(kDataExchangeHandlerIID, found->second.handler);
    for (const auto& [iid, implementation] : found->second.interfaces)
        boss->AddImplementation(iid, implementation);
    // Callers may rely on a returned object having a handler: QueryHandler uses the queried
    // pointer without testing it.
    if (boss->Query<CDataExchangeHandlerFor>(kDataExchangeHandlerIID) == nullptr)
        return nullptr;
    return boss;
}

void DragDropRegistry::AddTargetHelper(CDragDropTargetFlavorHelper* helper)
{
    helpers_.push_back(helper);
}

void DragDropRegistry::RemoveTargetHelper(CDragDropTargetFlavorHelper* helper)
{
    EndDrag();
    helpers_.erase(std::remove(helpers_.begin(), helpers_.end(), helper), helpers_.end());
}

juce::var DragDropRegistry::DragDescription()
{
    return juce::var(kHostDragDescription);
}

bool DragDropRegistry::IsHostDrag(const juce::var& description)
{
    return description.toString() == kHostDragDescription;
}

bool DragDropRegistry::StartDrag(CDragDropSource& source, const juce::MouseEvent& event)
{
    // Mouse-drag callbacks keep coming during a drag, so later calls must not start a second one.
    if (container_->isDragAndDropActive())
        return false;
    // The new drag is filled before it replaces current_, so a source that offers nothing leaves
    // the previous drag in place.
    auto drag = std::make_unique<DragDropController>(*this);
    if (!source.DoAddDragContent(drag.get()) || !drag->HasItems())
        return false;
    // This destroys the previous drag, whose handlers hear DragEnded only now, after the new
    // drag's handlers may already have heard DragStarted.
    current_ = std::move(drag);
    juce::Component* from =
        event.originalComponent != nullptr ? event.originalComponent : event.eventComponent;
    // The true argument lets the drag leave its own window for other JUCE windows.
    container_->startDragging(DragDescription(), from, DragImage(source), true, nullptr, &event.source);
    // JUCE can decline to start, so its state is the answer; current_ holds the new drag either
    // way.
    return container_->isDragAndDropActive();
}

DragDropController::~DragDropController()
{
    // Two passes, so that each handler hears DragEnded while the implementations of all the others
    // still exist.
    for (auto& [flavor, boss] : handlers_)
        if (auto* handler = boss->Query<CDataExchangeHandlerFor>(kDataExchangeHandlerIID))
            handler->DragEnded();
    // The handlers' implementations go while their plug-in is surely still there.
    for (auto& [flavor, boss] : handlers_)
        boss->DestroyImplementations();
}

HostObject* DragDropController::QueryHandler(PMFlavor flavor)
{
    // The lookup inserts an empty slot, which is erased again on failure because the destructor
    // uses each entry without a null test. A filled slot is reused, so DragStarted comes once per
    // flavour and drag.
    auto& slot = handlers_[flavor];
    if (!slot)
    {
        slot = registry_.MakeHandler(flavor);
        if (!slot)
        {
            handlers_.erase(flavor);
            return nullptr;
        }
        slot->Query<CDataExchangeHandlerFor>(kDataExchangeHandlerIID)->DragStarted();
    }
    return slot.get();
}

void DragDropController::SetSourceHandler(HostObject* handler)
{
    // The list does not own its handlers; null and repeated ones are ignored.
    if (handler != nullptr &&
        std::find(sourceHandlers_.begin(), sourceHandlers_.end(), handler) == sourceHandlers_.end())
        sourceHandlers_.push_back(handler);
}

void DragDropController::AddDragItem(uint32_t item)
{
    items_.push_back({item, {}});
}

void DragDropController::AddItemFlavor(uint32_t item, PMFlavor flavor, uint32_t flags)
{
    // The item must have been added before; an unknown id changes nothing.
    for (Item& entry : items_)
        if (entry.id == item)
            entry.flavors.emplace_back(flavor, flags);
}

bool DragDropController::PromisesFlavor(PMFlavor flavor) const
{
    for (const Item& item : items_)
        for (const auto& [promised, flags] : item.flavors)
            if (promised == flavor)
                return true;
    return false;
}

CDataExchangeHandlerFor* DragDropController::GetSourceHandlerOf(PMFlavor flavor) const
{
    // Only handlers passed to SetSourceHandler are searched; one merely made by QueryHandler is
    // not found. The first with the flavour wins.
    for (HostObject* boss : sourceHandlers_)
        if (auto* handler = boss->Query<CDataExchangeHandlerFor>(kDataExchangeHandlerIID);
            handler != nullptr && handler->GetFlavor() == flavor)
            return handler;
    return nullptr;
}

bool DragDropController::InternalizeDrag(PMFlavor external, PMFlavor flavor)
{
    // Cleared first, so a failed attempt cannot leave the target of an earlier one.
    target_ = nullptr;
    if (!PromisesFlavor(flavor))
        return false;
    CDataExchangeHandlerFor* handler = GetSourceHandlerOf(flavor);
    if (handler == nullptr || !handler->Internalize(external, flavor))
        return false;
    // No data are copied: the target handler is the source handler's own host object, which lives
    // only as long as the drag.
    target_ = handler->GetBoss();
    return true;
}
} // namespace host
