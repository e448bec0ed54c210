#include "host/ui/Tracker.h"

#include "host/kernel/Session.h"
#include "host/ui/LayoutView.h"

namespace host
{
CTracker::~CTracker() = default;
ITrackerRegister::~ITrackerRegister() = default;

void CTracker::Initialize(const TrackerEvent& event)
{
    anchor_ = GlobalToPasteboard(event.global);
    previous_ = anchor_;
}

juce::Point<double> CTracker::AutoScroll(juce::Point<double>, juce::Point<double> to)
{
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
    if (view_ != nullptr)
        view_->GetSession().GetApplication().ClearSelection();
}

void TrackerFactory::InstallTracker(uint32_t widgetClass, ToolClass toolClass, TrackerClass trackerClass)
{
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

void TrackerFactory::RemoveTrackerClass(TrackerClass trackerClass)
{
    creators_.erase(trackerClass);
}

TrackerClass TrackerFactory::FindTracker(uint32_t widgetClass, ToolClass toolClass) const
{
    const auto found = pairs_.find({widgetClass, toolClass});
    return found != pairs_.end() ? found->second : 0;
}

std::unique_ptr<CTracker> TrackerFactory::CreateTracker(TrackerClass trackerClass) const
{
    const auto found = creators_.find(trackerClass);
    return found != creators_.end() && found->second ? found->second() : nullptr;
}
} // namespace host
