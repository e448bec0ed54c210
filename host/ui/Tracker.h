#pragma once
// Trackers: what the layout view runs between mouse down and mouse up while a plug-in tool is
// active. The tracker factory pairs (widget class, tool class) with a tracker class, and a
// tracker class with the function that makes one. The base gives every tracker its view, the
// anchor (the mouse-down point), the previous point, a word of flags, the cursor variant and
// the conversions between the view's pixels ("global") and the pasteboard (points). A tracker a
// plug-in's resource file binds is made through the implementation registry on a host object of
// its own, which carries the interfaces bound beside it (its sprite, say) and goes with it.

#include "host/ui/ToolBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace host
{
class LayoutView;

inline constexpr uint32_t kLayoutWidgetClass = 0x1D003;
using TrackerClass = uint32_t;
class ImplementationRegistry;

// The interfaces under which host objects carry a tracker and a plug-in's tracker register.
inline constexpr InterfaceID kTrackerIID = 0x1D02;
inline constexpr InterfaceID kTrackerRegisterIID = 0x1D04;

// A tracker class as a resource file binds it: the implementation, and the interfaces its host
// object carries beside it.
struct TrackerBinding
{
    TrackerClass trackerClass = 0;
    ImplementationID implementation = 0;
    std::vector<std::pair<InterfaceID, ImplementationID>> interfaces;
};

struct TrackerEvent
{
    // Where the mouse is, in the view's pixels.
    juce::Point<float> global;
};

class TARVO_HOST_API CTracker : public IPMUnknown
{
public:
    ~CTracker() override;
    CTracker(const CTracker&) = delete;
    CTracker& operator=(const CTracker&) = delete;

    virtual void SetupTracker(LayoutView& view) { view_ = &view; }
    // Mouse down; false when the tracker does not track.
    virtual bool StartTracking(const TrackerEvent& event) = 0;
    // Points are pasteboard coordinates; changed is false when the mouse did not move.
    virtual void ContinueTracking(juce::Point<double> point, bool changed) = 0;
    virtual bool StopTracking(juce::Point<double> point) = 0;
    // The host ends tracking before mouse up (Escape, the view losing the focus, a modal dialog).
    virtual void AbortTracking() {}
    // The view scrolled while the mouse was at its edge; the returned point replaces to.
    virtual juce::Point<double> AutoScroll(juce::Point<double> from, juce::Point<double> to);

    juce::Point<double> GetAnchor() const { return anchor_; }
    juce::Point<double> GetPrevious() const { return previous_; }
    void SetPrevious(juce::Point<double> point) { previous_ = point; }
    uint16_t GetTrackingFlags() const { return flags_; }
    int GetCursorVariant() const { return cursorVariant_; }
    void SetCursorVariant(int variant) { cursorVariant_ = variant; }

    // The host object the tracker was made on, kept for as long as the tracker lives.
    void KeepObject(std::unique_ptr<HostObject> object) { object_ = std::move(object); }

protected:
    CTracker() = default;

    LayoutView* GetView() const { return view_; }
    // Anchor and previous point from the event.
    void Initialize(const TrackerEvent& event);
    void SetTrackingFlags(uint16_t flags) { flags_ = flags; }
    void SetAnchor(juce::Point<double> anchor) { anchor_ = anchor; }
    juce::Point<double> GlobalToPasteboard(juce::Point<float> global) const;
    juce::Point<float> PasteboardToGlobal(juce::Point<double> pasteboard) const;
    void NotifyBeginTracking(juce::Point<double> point, uint32_t flags);
    void NotifyContinueTracking(juce::Point<double> from, juce::Point<double> to, uint32_t flags);
    void NotifyEndTracking(juce::Point<double> from, juce::Point<double> to, uint32_t flags);
    // Deselects the host's page items.
    void DeselectAllItems();

private:
    // Declared first: it goes last, after what the tracker keeps of its interfaces.
    std::unique_ptr<HostObject> object_;
    LayoutView* view_ = nullptr;
    juce::Point<double> anchor_;
    juce::Point<double> previous_;
    uint16_t flags_ = 0;
    int cursorVariant_ = 0;
};

class TARVO_HOST_API TrackerFactory
{
public:
    using Creator = std::function<std::unique_ptr<CTracker>()>;

    void InstallTracker(uint32_t widgetClass, ToolClass toolClass, TrackerClass trackerClass);
    void RemoveTracker(uint32_t widgetClass, ToolClass toolClass);
    void AddTrackerClass(TrackerClass trackerClass, Creator creator);
    // The binding's trackers, each made through the registry on a host object of its own.
    void AddTrackerClass(ImplementationRegistry& registry, const TrackerBinding& binding);
    // Also unpairs the tools that the class tracked for.
    void RemoveTrackerClass(TrackerClass trackerClass);
    // The host object a tracker of the binding is made on (a tracker made otherwise, by a test,
    // takes one too).
    static std::unique_ptr<HostObject> MakeTrackerObject(ImplementationRegistry& registry,
                                                         const TrackerBinding& binding);
    // 0 when the tool has no tracker for the widget.
    TrackerClass FindTracker(uint32_t widgetClass, ToolClass toolClass) const;
    // Null for a class nobody makes.
    std::unique_ptr<CTracker> CreateTracker(TrackerClass trackerClass) const;

private:
    std::map<std::pair<uint32_t, ToolClass>, TrackerClass> pairs_;
    std::map<TrackerClass, Creator> creators_;
};

// What a plug-in registers its trackers through.
class TARVO_HOST_API ITrackerRegister : public IPMUnknown
{
public:
    ~ITrackerRegister() override;
    virtual void Register(TrackerFactory& factory) = 0;
    virtual void Unregister(TrackerFactory& factory) = 0;
};
} // namespace host
