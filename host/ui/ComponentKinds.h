#pragma once
// What the component driver knows of each kind of JUCE component: how its text or value and
// its selection read in a dump, and how a value is set or rows are selected the way a user
// would do it. One entry per kind, most specific first; the first that matches is used.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host
{
class ComponentDriver;

// The driver's user-like acts that the kinds build on.
struct UserActs
{
    std::function<void(juce::Component&, std::optional<juce::Point<int>>)> click;
    // A key for the component, which takes the keyboard focus first.
    std::function<void(juce::Component&, const juce::KeyPress&)> key;
};

struct ComponentKind
{
    const char* name;
    std::function<bool(const juce::Component&)> matches;
    // The text or value shown in a dump (empty for none) and the selected rows (empty for none).
    std::function<std::string(const juce::Component&)> describe;
    std::function<std::vector<int>(const juce::Component&)> selectedRows;
    // Empty when the kind takes no value or no row selection.
    std::function<void(juce::Component&, const std::string&, const UserActs&)> set;
    std::function<void(juce::Component&, const std::vector<int>&, const UserActs&)> select;
};

// A text as a dump shows it: in double quotes, with backslashes, line breaks and quotes escaped.
std::string Quoted(const juce::String& text);

// The entry for the component; a generic one when no kind is more specific.
const ComponentKind& KindOf(const juce::Component& component);
} // namespace host
