// Compiled with JUCE's X declarations (JUCE_GUI_BASICS_INCLUDE_XHEADERS), which the rest of the
// tests never see: X's macros clash with the host's names.
#include "tests/common/ui/StalledXEvents.h"
#include "tests/common/ui/PendingWork.h"

#include <juce_gui_basics/juce_gui_basics.h>
// JUCE's hook for hosts that run its event loop's readers themselves.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <sys/ioctl.h>

namespace
{
class StalledQueueReader : private juce::Timer
{
public:
    explicit StalledQueueReader(juce::Component& window) : window_(&window) { startTimer(kTurnMilliseconds); }

private:
    void timerCallback() override
    {
        ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
        if (window_ == nullptr || window_->getPeer() == nullptr || display == nullptr)
        {
            delete this;
            return;
        }
        // Neither look reads the connection: that would leave JUCE's poll nothing to see.
        XLockDisplay(display);
        const int queued = XEventsQueued(display, QueuedAlready);
        int unread = 0;
        ioctl(ConnectionNumber(display), FIONREAD, &unread);
        XUnlockDisplay(display);
        if (queued > 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(ConnectionNumber(display));
        quietTurns_ = queued > 0 || unread > 0 ? 0 : quietTurns_ + 1;
        if (quietTurns_ >= kQuietTurnsToEnd)
            delete this;
    }

    static constexpr int kTurnMilliseconds = 10;
    static constexpr int kQuietTurnsToEnd = 3;
    juce::Component::SafePointer<juce::Component> window_;
    int quietTurns_ = 0;
    PendingWork pending_;
};
} // namespace

void ReadStalledXEventsUntilRead(juce::Component& window)
{
    new StalledQueueReader(window); // owns itself: deleted by its last turn
}
