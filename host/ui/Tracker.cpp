/*
 * Gives trackers their shared base behaviour and makes them by class. The factory works in two
 * steps: a widget class and tool class lead to a tracker class, and that class leads to the
 * function that creates the tracker. The two maps are filled separately, so a pair may name a
 * class that has no creator, and CreateTracker then gives null.
 */
#include "host/ui/Tracker.h"

#include "host/kernel/ImplementationRegistry.h"
#include "host/kernel/Session.h"
#include "host/ui/LayoutView.h"

#include <fmt/format.h>

namespace host
{
CTracker::~CTracker() = default;
ITrackerRegister::~ITrackerRegister() = default;

void CTracker::Initialize(const TrackerEvent& event)
{
    // SetupTracker has to come first: without a view the anchor would keep raw view pixels instead
    // of pasteboard points. The previous point starts at the anchor, so the first move is measured
    // from mouse down.
    anchor_ = GlobalToPasteboard(event.global);
    previous_ = anchor_;
}

juce::Point<double> CTracker::AutoScroll(juce::Point<double>, juce::Point<double> to)
{
    // The default takes the point reached after scrolling as it is; a tracker that constrains its
    // points can override this.
    return to;
}

juce::Point<double> CTracker::GlobalToPasteboard(juce::Point<float> global) const
{
    return view_ != nullptr ? view_->ViewToPasteboard(global) : global.toDouble();
}

juce::Point<float> CTracker::PasteboardToGlobal(juce::Point<double> pasteboard) const
{
    return view_ != nullptr ? view_->PasteboardToView(pasteboard) : pasteboard.toFloat();
}

// Nothing in this host tracks alongside a tracker, so its notices have no one to reach.
void CTracker::NotifyBeginTracking(juce::Point<double>, uint32_t) {}

void CTracker::NotifyContinueTracking(juce::Point<double>, juce::Point<double>, uint32_t) {}

void CTracker::NotifyEndTracking(juce::Point<double>, juce::Point<double>, uint32_t) {}

void CTracker::DeselectAllItems()
{
    // The selection is reached through the view's session, so without a view nothing is
    // deselected.
    if (view_ != nullptr)
        view_->GetSession().GetApplication().ClearSelection();
}

void TrackerFactory::InstallTracker(uint32_t widgetClass, ToolClass toolClass, TrackerClass trackerClass)
{
    // Installing the same pair again replaces its tracker class.
    pairs_[{widgetClass, toolClass}] = trackerClass;
}

void TrackerFactory::RemoveTracker(uint32_t widgetClass, ToolClass toolClass)
{
    pairs_.erase({widgetClass, toolClass});
}

void TrackerFactory::AddTrackerClass(TrackerClass trackerClass, Creator creator)
{
    creators_[trackerClass] = std::move(creator);
}

void TrackerFactory::AddTrackerClass(ImplementationRegistry& registry, const TrackerBinding& binding)
{
    // The creator keeps a reference to the registry, which must outlive it, but its own copy of
    // the binding, so the caller's may go.
    AddTrackerClass(binding.trackerClass,
                    [&registry, binding]() -> std::unique_ptr<CTracker>
                    {
                        std::unique_ptr<HostObject> object = MakeTrackerObject(registry, binding);
                        IPMUnknown* made = registry.Create(binding.implementation, object.get());
                        // The cast gives null when what was made is not a CTracker; it then goes
                        // back to the registry and the creator returns null.
                        std::unique_ptr<CTracker> tracker(dynamic_cast<CTracker*>(made));
                        if (tracker == nullptr)
                        {
                            registry.Destroy(binding.implementation, made);
                            return nullptr;
                        }
                        // The layout view owns the tracker, and the tracker its object.
                        object->AttachInterface(kTrackerIID, tracker.get());
                        // Comes after the attach, because the move leaves the local pointer empty.
                        tracker->KeepObject(std::move(object));
                        return tracker;
                    });
}

std::unique_ptr<HostObject> TrackerFactory::MakeTrackerObject(ImplementationRegistry& registry,
                                                              const TrackerBinding& binding)
{
    auto object =
        std::make_unique<HostObject>(fmt::format("tracker 0x{:X}", binding.trackerClass), &registry);
    // These are bound before the creator makes the tracker on this object.
    for (const auto& [iid, implementation] : binding.interfaces)
        object->AddImplementation(iid, implementation);
    return object;
}

void TrackerFactory::RemoveTrackerClass(TrackerClass trackerClass)
{
    creators_.erase(trackerClass);
    // Drops the pairs as well, so that FindTracker no longer answers with the removed class.
    std::erase_if(pairs_, [trackerClass](const auto& pair) { return pair.second == trackerClass; });
}

TrackerClass TrackerFactory::FindTracker(uint32_t widgetClass, ToolClass toolClass) const
{
    const auto found = pairs_.find({widgetClass, toolClass});
    return found != pairs_.end() ? found->second : 0;
}

std::unique_ptr<CTracker> TrackerFactory::CreateTracker(TrackerClass trackerClass) const
{
    const auto found = creators_.find(trackerClass);
    // An empty function counts as no creator, since calling one would throw.
    return found != creators_.end() && found->second ? found->second() : nullptr;
}
} // namespace host
