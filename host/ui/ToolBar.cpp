/*
 * Shows one button for each of two host tools and each tool in the session's tool box, with the
 * active one down. Clicks go through SessionTools::ActivateTool; the tool box's listener and a
 * timer bring the buttons back in line with the application's active tool. Buttons are remade only
 * when the list of tools differs.
 */
#include "host/ui/ToolBar.h"

#include "host/kernel/Session.h"
#include "host/kernel/TextFromBytes.h"
#include "host/ui/SessionTools.h"

namespace host
{
namespace
{
constexpr int kButtonGap = 2;

// "0x186200kAnnotSelectToolStringKey" shows as "AnnotSelect".
juce::String ShortName(const std::string& key)
{
    juce::String name = StringFromUtf8(key);
    // The hex digits contain no k, so the first one is the prefix of the name: cutting after it
    // leaves "AnnotSelectToolStringKey". A key without the suffix is kept whole below.
    if (name.startsWithIgnoreCase("0x"))
        name = name.fromFirstOccurrenceOf("k", false, false);
    return name.upToLastOccurrenceOf("ToolStringKey", false, true);
}
} // namespace

ToolBar::ToolBar(Session& session) : session_(session)
{
    setComponentID("toolbar");
    listenerToken_ = SessionTools::Of(session_).toolBox.AddToolsListener([this] { Refresh(); });
    Rebuild();
    startTimerHz(4); // the active tool may change without the tool box knowing (host tools)
}

ToolBar::~ToolBar()
{
    // The listener captured this, so it must not outlive the bar.
    SessionTools::Of(session_).toolBox.RemoveToolsListener(listenerToken_);
}

void ToolBar::Refresh()
{
    // A switch of tools only changes which button is down: the clicked button must outlive its click.
    std::vector<ToolClass> shown;
    for (const auto& entry : buttons_)
        shown.push_back(entry.first);
    // Must list the tools in the order Rebuild adds them; otherwise the comparison fails and each
    // refresh destroys the buttons.
    std::vector<ToolClass> wanted{kPointerToolClass, kTextToolClass};
    for (ToolClass toolClass : SessionTools::Of(session_).toolBox.GetTools())
        wanted.push_back(toolClass);
    if (shown == wanted)
        timerCallback();
    else
        Rebuild();
}

void ToolBar::Rebuild()
{
    buttons_.clear();
    const auto add = [this](uint32_t toolClass, const juce::String& text, const juce::String& id,
                            const juce::String& tip, int width)
    {
        auto button = std::make_unique<juce::TextButton>(text, tip);
        button->setComponentID(id);
        // A click on the active tool's button turns it off for a moment; the next timerCallback,
        // within about a quarter of a second, puts it down again.
        button->setClickingTogglesState(true);
        // At least the widget's width, and wide enough for its name.
        button->setSize(std::max(width, button->getBestWidthForHeight(24)), 24);
        button->onClick = [this, toolClass]
        {
            const ScopedExecutionContext context(session_);
            SessionTools::ActivateTool(session_, toolClass);
        };
        addAndMakeVisible(*button);
        buttons_.emplace_back(toolClass, std::move(button));
    };
    add(kPointerToolClass, "Pointer", "tool.pointer", "Selection tool", 0);
    add(kTextToolClass, "Text", "tool.text", "Type tool", 0);
    ToolBox& toolBox = SessionTools::Of(session_).toolBox;
    for (ToolClass toolClass : toolBox.GetTools())
    {
        const CTool* tool = toolBox.FindTool(toolClass);
        const juce::String name = ShortName(tool->GetName());
        // Only the digits are put in upper case, so widget 0x1a2b gets the ID "tool.0x1A2B".
        add(toolClass, name,
            "tool.0x" + juce::String::toHexString(static_cast<int>(tool->GetWidgetID())).toUpperCase(),
            StringFromUtf8(tool->GetName()), tool->GetWidgetBounds().getWidth());
    }
    timerCallback();
    // New buttons do not change the bar's own size, so the layout has to be run by hand.
    resized();
}

void ToolBar::timerCallback()
{
    const ToolClass active = session_.GetApplication().GetActiveTool();
    // Without a notification, so that showing the state does not count as a click and activate a
    // tool.
    for (auto& [toolClass, button] : buttons_)
        button->setToggleState(toolClass == active, juce::dontSendNotification);
}

void ToolBar::resized()
{
    int x = kButtonGap;
    for (auto& entry : buttons_)
    {
        // Centres each button vertically: in a bar 40 high, a 24 high button sits at y 8.
        entry.second->setTopLeftPosition(x, (getHeight() - entry.second->getHeight()) / 2);
        x += entry.second->getWidth() + kButtonGap;
    }
}

void ToolBar::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ResizableWindow::backgroundColourId).darker(0.1f));
}
} // namespace host
