#pragma once
// The tool bar over the layout view: the host's pointer and text tools, then one button per
// plug-in tool of the tool box (its widget ID as component ID, its name key as tooltip). The
// active tool's button is down; a click activates the button's tool.

#include "host/kernel/HostTypes.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace host
{
class Session;

class TARVO_HOST_API ToolBar final : public juce::Component, private juce::Timer
{
public:
    explicit ToolBar(Session& session);
    ~ToolBar() override;

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    void Refresh();
    void Rebuild();
    void timerCallback() override;

    Session& session_;
    int listenerToken_ = 0;
    std::vector<std::pair<uint32_t, std::unique_ptr<juce::TextButton>>> buttons_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ToolBar)
};
} // namespace host
