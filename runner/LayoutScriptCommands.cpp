/*
 * Turns script words into mouse, key and zoom input for the window's layout view.
 * RunLayoutScriptCommand picks a handler by the first word; the mouse and drag handlers find the
 * view and call its mouse methods directly. The last mouse-down point is kept between commands, so
 * a drag can also be spelled out as down, move and up. The handlers index their words unchecked,
 * so the counts in LayoutCommandArity must hold before they run.
 */
#include "runner/LayoutScriptCommands.h"

#include "common/TextConversions.h"
#include "host/ui/EventDispatcher.h"
#include "host/ui/LayoutView.h"
#include "runner/HostWindowContent.h"
#include "runner/UiScriptCommands.h"

#include <stdexcept>

namespace
{
double Coordinate(const std::string& text)
{
    const juce::String s(Utf8ToWide(text).c_str());
    // The empty text needs its own test because containsOnly accepts it. Exponents pass, so
    // "-1.5e2" reads as -150, while "nan" and "inf" are refused.
    if (s.isEmpty() || !s.containsOnly("-+.0123456789eE"))
        throw std::runtime_error("not a number: " + text);
    return s.getDoubleValue();
}

host::LayoutView& View(RunnerScript::Context& context)
{
    if (context.ui == nullptr)
        throw std::runtime_error("the runner has no layout view here");
    // Only direct children are searched, and afresh for each command, so no reference to a view is
    // kept between commands.
    for (juce::Component* child : context.ui->mainContent.getChildren())
        if (auto* view = dynamic_cast<host::LayoutView*>(child))
            return *view;
    throw std::runtime_error("the window has no layout view");
}

enum class MouseAct
{
    Down,
    Move,
    Up,
};

void Send(host::LayoutView& view, MouseAct act, juce::Point<double> pasteboard, juce::Point<float>& downAt)
{
    const juce::Point<float> at = view.PasteboardToView(pasteboard);
    // Set before the event is built, so that the down event carries its own point; moves and ups
    // only read it.
    if (act == MouseAct::Down)
        downAt = at;
    // The button is already released when an up arrives, so that event carries no modifiers.
    const auto mods = act == MouseAct::Up ? juce::ModifierKeys()
                                          : juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0,
                                 0, &view, &view, juce::Time::getCurrentTime(), downAt,
                                 juce::Time::getCurrentTime(), 1, act != MouseAct::Down);
    if (act == MouseAct::Down)
        view.mouseDown(event);
    else if (act == MouseAct::Move)
        view.mouseDrag(event);
    else
        view.mouseUp(event);
}

// Where the last mouse down was, for the events that follow it.
juce::Point<float> lastDown;

void RunMouse(const std::vector<std::string>& w, RunnerScript::Context& context)
{
    host::LayoutView& view = View(context);
    // Abort has no point, so it is handled before the lookup below, which insists on four words.
    if (w[1] == "abort" && w.size() == 2)
    {
        view.AbortTracking();
        return;
    }
    static const std::map<std::string, MouseAct> acts = {
        {"down", MouseAct::Down}, {"move", MouseAct::Move}, {"up", MouseAct::Up}};
    const auto act = acts.find(w[1]);
    if (act == acts.end() || w.size() != 4)
        throw std::runtime_error("mouse takes down, move or up with X Y, or abort");
    Send(view, act->second, {Coordinate(w[2]), Coordinate(w[3])}, lastDown);
}

void RunDrag(const std::vector<std::string>& w, RunnerScript::Context& context)
{
    host::LayoutView& view = View(context);
    const juce::Point<double> from(Coordinate(w[1]), Coordinate(w[2])),
        to(Coordinate(w[3]), Coordinate(w[4]));
    const int steps = w.size() > 5 ? static_cast<int>(Coordinate(w[5])) : 10;
    // The step count has been cut to a whole number by now: 2.9 gives 2 steps, and 0.5 gives 0 and
    // is refused. The checks come before the mouse down, so a bad argument never leaves a drag
    // half done.
    if (steps < 1 || steps > 100000)
        throw std::runtime_error("a drag takes 1 to 100000 steps");
    Send(view, MouseAct::Down, from, lastDown);
    // Counting from 1 to steps puts the last move on the end point: from 0 to 100 in 4 steps goes
    // to 25, 50, 75 and 100.
    for (int i = 1; i <= steps; ++i)
        Send(view, MouseAct::Move, from + (to - from) * (static_cast<double>(i) / steps), lastDown);
    Send(view, MouseAct::Up, to, lastDown);
}

void RunKeys(const std::vector<std::string>& w)
{
    static const std::map<std::string, host::HeldKey> keys = {
        {"shift", host::HeldKey::Shift}, {"alt", host::HeldKey::Alt}, {"space", host::HeldKey::Space}};
    const auto key = keys.find(w[1]);
    if (key == keys.end() || (w[2] != "on" && w[2] != "off"))
        throw std::runtime_error("keys takes shift, alt or space, then on or off");
    host::SetKeyHeld(key->second, w[2] == "on");
}

void RunZoom(const std::vector<std::string>& w, RunnerScript::Context& context)
{
    const double zoom = Coordinate(w[1]);
    // Written as a negated range so that a NaN would be refused too.
    if (!(zoom >= 0.0 && zoom <= 64.0))
        throw std::runtime_error("the zoom is 0 (fit) or up to 64 pixels per point");
    View(context).SetZoom(zoom);
}
} // namespace

const std::map<std::string, std::pair<std::size_t, std::size_t>>& LayoutCommandArity()
{
    // The counts leave out the command word. Two arguments for mouse are within its range, but
    // RunMouse refuses them.
    static const std::map<std::string, std::pair<std::size_t, std::size_t>> arity = {
        {"mouse", {1, 3}}, {"drag", {4, 5}}, {"keys", {2, 2}}, {"zoom", {1, 1}}};
    return arity;
}

void RunLayoutScriptCommand(const std::vector<std::string>& words, RunnerScript::Context& context)
{
    const std::string& command = words.at(0);
    if (command == "mouse")
        RunMouse(words, context);
    else if (command == "drag")
        RunDrag(words, context);
    else if (command == "keys")
        RunKeys(words);
    else if (command == "zoom")
        RunZoom(words, context);
    else
        throw std::runtime_error("unknown command " + command);
}
