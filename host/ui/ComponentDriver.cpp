#include "host/ui/ComponentDriver.h"

#include "host/kernel/HostError.h"
#include "host/kernel/TextFromBytes.h"
#include "host/ui/ComponentKinds.h"
#include "host/ui/LayoutView.h"
#include "host/ui/MessageLoop.h"
#include "host/ui/Palette.h"
#include "host/ui/PaletteViews.h"
#include "host/ui/TableCellTexts.h"
#include "host/ui/XDisplay.h"

#include <fmt/format.h>

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace host
{
namespace
{
std::string ClassName(const juce::Component& component)
{
    const char* mangled = typeid(component).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

bool IsPopupMenuWindow(const juce::Component& component)
{
    return ClassName(component).find("PopupMenu") != std::string::npos;
}

// Where the keyboard focus was when the last act ended: a short-lived peer takes the focus
// with it, and the next act gives it back.
juce::Component::SafePointer<juce::Component>& LastFocused()
{
    static juce::Component::SafePointer<juce::Component> focused;
    return focused;
}

// The component's top-level window gets a peer for the length of an act when it has none (an
// off-screen palette or dialog), so that the act's events go through JUCE's event handling.
class PeerScope
{
public:
    explicit PeerScope(juce::Component& target) : top_(target.getTopLevelComponent())
    {
        if (top_->getPeer() != nullptr)
            return;
        if (!IsDisplayAvailable())
            throw HostError("no display: " + target.getComponentID().toStdString() +
                            " cannot take user events");
        wasVisible_ = top_->isVisible();
        top_->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        top_->setVisible(true);
        added_ = true;
    }
    ~PeerScope()
    {
        if (added_ && top_ != nullptr)
        {
            if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
                focused != nullptr && (focused == top_.getComponent() || top_->isParentOf(focused)))
                LastFocused() = focused;
            top_->removeFromDesktop();
            top_->setVisible(wasVisible_);
        }
    }
    PeerScope(const PeerScope&) = delete;
    PeerScope& operator=(const PeerScope&) = delete;

    juce::ComponentPeer& Peer()
    {
        if (top_ == nullptr || top_->getPeer() == nullptr)
            throw HostError("the window went away");
        return *top_->getPeer();
    }

private:
    juce::Component::SafePointer<juce::Component> top_;
    bool wasVisible_ = false;
    bool added_ = false;
};

void SendMouse(PeerScope& scope, juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
{
    juce::ComponentPeer& peer = scope.Peer();
    const auto inPeer = peer.globalToLocal(target.localPointToGlobal(local));
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                          juce::Time::currentTimeMillis());
}

// The window JUCE's hit test gives a point of the screen to: the front-most shown window there.
juce::Component* FrontWindowAt(juce::Point<int> screen)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent(i);
            window->isVisible() && window->getPeer() != nullptr && window->getScreenBounds().contains(screen))
            return window;
    return nullptr;
}

// A component in a message: its ID, else its class.
std::string Described(const juce::Component& c)
{
    return c.getComponentID().isNotEmpty() ? c.getComponentID().toStdString() : ClassName(c);
}

// A window in a message: its title, else as a component.
std::string WindowName(const juce::Component* window)
{
    if (window == nullptr)
        return "nothing";
    return window->getName().isNotEmpty() ? window->getName().toStdString() : Described(*window);
}

// A mouse event goes to the window in front at its point of the screen, whichever window's peer
// sends it, as a person's click does: floating palettes that cover one another would take the
// event for a component of theirs at that point. The component's window comes to the front first,
// as a person brings a palette forward before using it. A window that stays in front there (a
// modal dialog comes back to the front) would take the event: the act is refused instead.
void BringToFrontAt(juce::Component& target, juce::Point<float> local, const std::string& what)
{
    juce::Component* window = target.getTopLevelComponent();
    const auto screen = target.localPointToGlobal(local).roundToInt();
    if (window->getPeer() == nullptr || FrontWindowAt(screen) == window)
        return;
    window->toFront(false);
    if (juce::Component* front = FrontWindowAt(screen); front != window)
        throw HostError(fmt::format("{} is covered by {}", what, WindowName(front)));
}

// The component itself when it is a list, else the first list among its descendants.
juce::ListBox* FindListBox(juce::Component& c)
{
    if (auto* list = dynamic_cast<juce::ListBox*>(&c))
        return list;
    for (auto* child : c.getChildren())
        if (juce::ListBox* found = FindListBox(*child))
            return found;
    return nullptr;
}

// The first selected row of the list the component is or holds; the component itself otherwise.
juce::Component& FirstSelectedRowOr(juce::Component& c)
{
    if (juce::ListBox* list = FindListBox(c); list != nullptr && list->getNumSelectedRows() > 0)
        if (juce::Component* row = list->getComponentForRowNumber(list->getSelectedRow(0)))
            return *row;
    return c;
}

// The middle of the part of the component that its parents show: a person clicks a row wider than
// its list (a table that scrolls sideways) where it can be seen, not in its middle off the window.
juce::Point<float> ShownCentre(juce::Component& c)
{
    juce::Rectangle<int> shown = c.getLocalBounds();
    for (juce::Component* parent = c.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        shown = shown.getIntersection(c.getLocalArea(parent, parent->getLocalBounds()));
    return (shown.isEmpty() ? c.getLocalBounds() : shown).toFloat().getCentre();
}

void ClickAt(juce::Component& target, juce::Point<float> local, juce::ModifierKeys button)
{
    // Over, down, up: the component sees the mouse enter before the button goes down.
    PeerScope scope(target);
    BringToFrontAt(target, local, Described(target));
    juce::Component::SafePointer<juce::Component> safe(&target);
    SendMouse(scope, target, local, {});
    if (safe != nullptr)
        SendMouse(scope, *safe, local, button);
    if (safe != nullptr)
        SendMouse(scope, *safe, local, {});
    ComponentDriver::DeliverPendingMessages();
}

void PressKey(juce::Component& target, const juce::KeyPress& key)
{
    PeerScope scope(target);
    scope.Peer().handleKeyPress(key);
    ComponentDriver::DeliverPendingMessages();
}

// A key for the component: it takes the keyboard focus first (another window on the display may
// have taken it), then its window hands it the key. When the display gives the window no focus
// back, the key goes up from the component, as JUCE hands a key on; `anyway` sends it through
// the window regardless.
void KeyTo(juce::Component& target, const juce::KeyPress& key, bool anyway = false)
{
    PeerScope scope(target);
    if (!target.hasKeyboardFocus(false) && target.getWantsKeyboardFocus())
        target.grabKeyboardFocus();
    if (target.hasKeyboardFocus(false) || anyway)
    {
        PressKey(target, key);
        return;
    }
    for (auto* c = &target; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed(key))
            break;
    ComponentDriver::DeliverPendingMessages();
}

UserActs Acts()
{
    return {[](juce::Component& c, std::optional<juce::Point<int>> at)
            {
                ClickAt(c, at ? at->toFloat() : c.getLocalBounds().toFloat().getCentre(),
                        juce::ModifierKeys::leftButtonModifier);
            },
            [](juce::Component& c, const juce::KeyPress& key) { KeyTo(c, key); }};
}

std::string Bounds(const juce::Component& c, const juce::Component& root)
{
    const auto b = root.getLocalArea(&c, c.getLocalBounds());
    return fmt::format("{},{},{},{}", b.getX(), b.getY(), b.getWidth(), b.getHeight());
}

// One line per row of a table that tells its cells' texts: "row N" and the visible columns' texts
// in the header's order.
void DumpTableRows(const juce::Component& c, int depth, std::string& out)
{
    const auto* table = dynamic_cast<const juce::TableListBox*>(&c);
    const auto* cells = table != nullptr ? dynamic_cast<const TableCellTexts*>(table->getModel()) : nullptr;
    if (cells == nullptr)
        return;
    const juce::TableHeaderComponent& header = table->getHeader();
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    for (int row = 0; row < table->getModel()->getNumRows(); ++row)
    {
        std::string line = indent + "row " + std::to_string(row);
        for (int column = 0; column < header.getNumColumns(true); ++column)
            line += " " + Quoted(cells->GetCellText(row, header.getColumnIdOfIndex(column, true)));
        out += line + "\n";
    }
}

// The ID a script names the component by: its own, else the name the driver gives it.
juce::String ScriptId(const juce::Component& c, const ComponentDriver::ScriptNames& names)
{
    if (juce::String id = c.getComponentID(); id.isNotEmpty())
        return id;
    for (const auto& [named, name] : names)
        if (named == &c)
            return name;
    return {};
}

void DumpTree(const juce::Component& c, const juce::Component& root, int depth,
              const ComponentDriver::ScriptNames& names, std::string& out)
{
    if (!c.isVisible())
        return;
    const auto& kind = KindOf(c);
    const juce::String id = ScriptId(c, names);
    std::string line = std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                       (id.isEmpty() ? "-" : id.toStdString()) + " " + ClassName(c) + " " + Bounds(c, root) +
                       (c.isEnabled() ? " enabled" : " disabled");
    if (const std::string text = kind.describe(c); !text.empty())
        line += " " + text;
    if (kind.selectedRows)
    {
        std::string rows;
        for (int row : kind.selectedRows(c))
            rows += (rows.empty() ? "" : ",") + std::to_string(row);
        line += " rows=[" + rows + "]";
    }
    out += line + "\n";
    DumpTableRows(c, depth + 1, out);
    for (const auto* child : c.getChildren())
        DumpTree(*child, root, depth + 1, names, out);
}

juce::Component* FindIn(juce::Component& c, const juce::String& id, const ComponentDriver::ScriptNames& names)
{
    if (!c.isVisible())
        return nullptr;
    if (ScriptId(c, names) == id)
        return &c;
    for (auto* child : c.getChildren())
        if (auto* found = FindIn(*child, id, names))
            return found;
    return nullptr;
}
} // namespace

TableCellTexts::~TableCellTexts() = default;

ComponentDriver::ComponentDriver(PaletteManager& palettes) : palettes_(palettes) {}

void ComponentDriver::AddWindow(const std::string& name, juce::Component* content)
{
    windows_.emplace_back(name, content);
}

void ComponentDriver::RemoveWindow(juce::Component* content)
{
    std::erase_if(windows_, [content](const auto& w) { return w.second == content; });
}

juce::Component* ComponentDriver::FrontDialog()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* c = modal.getModalComponent(i); c != nullptr && !IsPopupMenuWindow(*c))
            return c;
    return nullptr;
}

void ComponentDriver::DeliverPendingMessages()
{
    // Everything posted before this marker is delivered before it.
    auto delivered = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([delivered] { *delivered = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!*delivered && std::chrono::steady_clock::now() < deadline)
        DispatchMessages(1);
}

std::vector<std::pair<std::string, juce::Component*>> ComponentDriver::Roots(const std::string& scope) const
{
    std::vector<std::pair<std::string, juce::Component*>> roots;
    auto* dialog = FrontDialog();
    if (dialog != nullptr && (scope.empty() || scope == "dialog"))
        roots.emplace_back("dialog", dialog);
    for (Palette* palette : palettes_.GetPalettes())
    {
        const std::string name = juce::String(palette->GetName().c_str()).toStdString();
        if (palette->IsShown() && (scope.empty() || scope == name))
            roots.emplace_back(name, &palette->GetContent());
    }
    for (const auto& [name, content] : windows_)
        if (scope.empty() || scope == name)
            roots.emplace_back(name, content);
    if (roots.empty() && !scope.empty())
        throw HostError(scope == "dialog" ? std::string("no dialog is open") : scope + " is not shown");
    return roots;
}

ComponentDriver::ScriptNames ComponentDriver::PanelNames() const
{
    ScriptNames names;
    for (Palette* palette : palettes_.GetPalettes())
        if (auto* views = dynamic_cast<PaletteViews*>(palette->GetAttachment()))
            if (juce::Component* panel = views->GetPluginPanel())
                names.emplace_back(panel, juce::String(palette->GetName().c_str()) + ".panel");
    return names;
}

std::string ComponentDriver::Dump(const std::string& scope) const
{
    std::string out;
    const ScriptNames names = PanelNames();
    for (const auto& [name, root] : Roots(scope))
    {
        out += "[" + name + "]\n";
        DumpTree(*root, *root, 0, names, out);
    }
    return out;
}

bool ComponentDriver::IsRootName(const std::string& name) const
{
    if (name == "dialog" || palettes_.Find(WideFromUtf8(name)) != nullptr)
        return true;
    return std::any_of(windows_.begin(), windows_.end(), [&name](const auto& w) { return w.first == name; });
}

juce::Component* ComponentDriver::Find(const std::string& id, const std::string& scope) const
{
    std::string wanted = id;
    std::string within = scope;
    // "ROOT/ID": the ID inside that root only.
    if (const std::size_t slash = id.find('/');
        within.empty() && slash != std::string::npos && IsRootName(id.substr(0, slash)))
    {
        within = id.substr(0, slash);
        wanted = id.substr(slash + 1);
    }
    const ScriptNames names = PanelNames();
    std::vector<std::pair<std::string, juce::Component*>> places;
    for (const auto& [name, root] : Roots(within))
        if (auto* found = FindIn(*root, StringFromUtf8(wanted), names))
        {
            // While a dialog is up only it takes the user's acts: its component is the one meant.
            if (name == "dialog")
                return found;
            // A docked palette is inside the window too: the same component is one place.
            if (std::none_of(places.begin(), places.end(),
                             [found](const auto& p) { return p.second == found; }))
                places.emplace_back(name + "/" + wanted, found);
        }
    if (places.size() > 1)
    {
        std::string listed;
        for (const auto& place : places)
            listed += (listed.empty() ? "" : ", ") + place.first;
        throw HostError(fmt::format("{} is in more than one place: name the one meant ({})", wanted, listed));
    }
    return places.empty() ? nullptr : places.front().second;
}

juce::Component& ComponentDriver::Require(const std::string& id) const
{
    if (auto* c = Find(id))
        return *c;
    throw HostError("no visible component " + id);
}

void ComponentDriver::Press(const std::string& id)
{
    juce::Component& c = Require(id);
    if (!c.isEnabled())
        throw HostError(id + " is disabled");
    PeerScope scope(c);
    Acts().click(c, std::nullopt);
}

void ComponentDriver::Set(const std::string& id, const std::string& value)
{
    juce::Component& c = Require(id);
    const auto& kind = KindOf(c);
    if (!kind.set)
        throw HostError(id + " (" + kind.name + ") takes no value");
    if (!c.isEnabled())
        throw HostError(id + " is disabled");
    PeerScope scope(c);
    kind.set(c, value, Acts());
    DeliverPendingMessages();
}

void ComponentDriver::Select(const std::string& id, const std::vector<int>& rows)
{
    juce::Component& named = Require(id);
    // A component that holds a list (an items list with its table) selects the list's rows.
    juce::Component* list = KindOf(named).select ? nullptr : FindListBox(named);
    juce::Component& c = list != nullptr ? *list : named;
    const auto& kind = KindOf(c);
    if (!kind.select)
        throw HostError(id + " (" + kind.name + ") has no rows");
    if (!c.isEnabled())
        throw HostError(id + " is disabled");
    kind.select(c, rows, Acts());
    DeliverPendingMessages();
}

juce::KeyPress KeyFromDescription(const std::string& description)
{
    juce::String text = StringFromUtf8(description);
    // JUCE knows the space bar only as "spacebar"; "space" would parse as the key 'E'.
    const juce::String last = text.fromLastOccurrenceOf("+", false, false).trim();
    if (last.equalsIgnoreCase("space"))
        text =
            text.dropLastCharacters(last.length() + (text.length() - text.trimEnd().length())) + "spacebar";
    auto key = juce::KeyPress::createFromDescription(text);
    if (!key.isValid())
        return key;
    // A character key (or the space bar) types its character, as a keyboard's does.
    if (text.length() == 1 && text[0] > ' ')
        return juce::KeyPress(key.getKeyCode(), key.getModifiers(), text[0]);
    if (key.getKeyCode() == juce::KeyPress::spaceKey && !key.getModifiers().isAnyModifierKeyDown())
        return juce::KeyPress(key.getKeyCode(), key.getModifiers(), ' ');
    return key;
}

void ComponentDriver::Key(const std::vector<std::string>& keys)
{
    for (const auto& description : keys)
    {
        const juce::KeyPress key = KeyFromDescription(description);
        if (!key.isValid())
            throw HostError("not a key: " + description);
        juce::Component* target = LastFocused().getComponent();
        if (target == nullptr || !target->isVisible())
            target = juce::Component::getCurrentlyFocusedComponent();
        if (target == nullptr)
            target = FrontDialog();
        if (target == nullptr)
            throw HostError("no component has the keyboard focus");
        KeyTo(*target, key, target == FrontDialog());
    }
}

void ComponentDriver::Click(const std::string& id, std::optional<juce::Point<int>> at)
{
    juce::Component& c = Require(id);
    if (at && !c.getLocalBounds().contains(*at))
        throw HostError(fmt::format("({}, {}) is outside {}", at->x, at->y, id));
    PeerScope scope(c);
    Acts().click(c, at);
}

void ComponentDriver::Drag(const std::string& fromId, const std::string& toId)
{
    juce::Component& from = Require(fromId);
    juce::Component& to = Require(toId);
    DragBetween(from, to, to.getLocalBounds().toFloat().getCentre());
}

void ComponentDriver::DragToPageItem(const std::string& fromId, UID item)
{
    juce::Component* from = &FirstSelectedRowOr(Require(fromId));
    for (LayoutView* view : LayoutView::GetLiveViews())
        if (const auto bounds = view->GetItemBounds(item); !bounds.isEmpty())
        {
            // The drop finds its target among the windows on the screen: a layout view in a
            // window of its own must have one (headless, the palette is docked beside it).
            if (view->getTopLevelComponent() != from->getTopLevelComponent() && !view->isShowing())
                throw HostError("the layout view has no window of its own: dock the palette first");
            DragBetween(*from, *view, bounds.getCentre());
            return;
        }
    throw HostError("no layout view shows the page item " + std::to_string(item));
}

void ComponentDriver::DragBetween(juce::Component& from, juce::Component& to, juce::Point<float> drop)
{
    PeerScope scope(from);
    const juce::Point<float> start = from.getLocalBounds().toFloat().getCentre();
    // Both ends in front where the pointer is at them, as a person arranges the windows; the
    // source's window last, and then it must leave the drop's point free.
    BringToFrontAt(to, drop, Described(to));
    BringToFrontAt(from, start, Described(from));
    if (juce::Component* window = to.getTopLevelComponent(); window->getPeer() != nullptr)
        if (juce::Component* front = FrontWindowAt(to.localPointToGlobal(drop).roundToInt()); front != window)
            throw HostError(fmt::format("the drop on {} is covered by {}", Described(to), WindowName(front)));
    const juce::Point<float> end = from.getLocalPoint(&to, drop);
    juce::Component::SafePointer<juce::Component> safe(&from);
    // The pointer itself goes along: whoever asks where the mouse is during the drag (a drag
    // source testing what is under it) finds it where the events say.
    const auto send = [&scope](juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
    {
        juce::Desktop::setMousePosition(target.localPointToGlobal(local).roundToInt());
        SendMouse(scope, target, local, mods);
    };
    const auto button = juce::ModifierKeys::leftButtonModifier;
    send(from, start, {});
    send(from, start, button);
    // A person's drag begins with a small move, still over what was pressed: a drag source
    // decides at the first move past its few pixels of threshold whether a drag starts, and
    // looks at what is under the pointer then.
    constexpr float kFirstMove = 6.0f;
    if (const float length = start.getDistanceFrom(end); length > kFirstMove)
    {
        send(from, start + (end - start) * (kFirstMove / length), button);
        DeliverPendingMessages();
    }
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps && safe != nullptr; ++i)
    {
        send(*safe, start + (end - start) * (static_cast<float>(i) / kSteps), button);
        DeliverPendingMessages();
    }
    if (safe != nullptr)
        send(*safe, end, {});
    DeliverPendingMessages();
}

namespace
{
struct PopupEntry
{
    juce::AccessibilityHandler* handler;
    juce::String text;
    bool enabled;
};

// The items of an open pop-up menu, top to bottom: every item has a titled handler that can take
// the focus, and only one that can be chosen can be pressed.
std::vector<PopupEntry> EntriesOf(juce::Component& menu)
{
    std::vector<std::pair<int, PopupEntry>> found;
    std::vector<juce::Component*> pending{&menu};
    while (!pending.empty())
    {
        juce::Component* next = pending.back();
        pending.pop_back();
        auto* handler = next->getAccessibilityHandler();
        if (handler != nullptr && next != &menu && handler->getTitle().isNotEmpty() &&
            handler->getActions().contains(juce::AccessibilityActionType::focus))
            found.push_back({next->getScreenY(),
                             {handler, handler->getTitle(),
                              handler->getActions().contains(juce::AccessibilityActionType::press)}});
        for (auto* child : next->getChildren())
            pending.push_back(child);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PopupEntry> entries;
    for (auto& [y, entry] : found)
        entries.push_back(entry);
    return entries;
}

// A right click (on a list: on its first selected row), as a user opens a component's menu.
juce::Component& OpenPopup(juce::Component& component, const std::string& id)
{
    juce::Component* target = &FirstSelectedRowOr(component);
    ClickAt(*target, ShownCentre(*target),
            juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::popupMenuClickModifier);
    auto& modal = *juce::ModalComponentManager::getInstance();
    juce::Component* menu = modal.getNumModalComponents() > 0 ? modal.getModalComponent(0) : nullptr;
    if (menu == nullptr || !IsPopupMenuWindow(*menu))
        throw HostError(id + " opened no pop-up menu");
    return *menu;
}

void ClosePopup(juce::Component& menu)
{
    menu.exitModalState(0);
    ComponentDriver::DeliverPendingMessages();
}
} // namespace

void ComponentDriver::Popup(const std::string& id, const std::string& item)
{
    juce::Component& menu = OpenPopup(Require(id), id);
    const juce::String wanted = StringFromUtf8(item);
    juce::StringArray offered;
    for (const PopupEntry& entry : EntriesOf(menu))
    {
        if (entry.text == wanted && entry.enabled)
        {
            entry.handler->getActions().invoke(juce::AccessibilityActionType::press);
            DeliverPendingMessages();
            return;
        }
        if (entry.text == wanted)
        {
            ClosePopup(menu);
            throw HostError("the pop-up menu of " + id + " has the item " + item + " disabled");
        }
        if (entry.enabled)
            offered.add(entry.text);
    }
    ClosePopup(menu);
    throw HostError("the pop-up menu of " + id + " has no item " + item +
                    " (it offers: " + offered.joinIntoString(", ").toStdString() + ")");
}

std::vector<std::pair<std::string, bool>> ComponentDriver::PopupItems(const std::string& id)
{
    juce::Component& menu = OpenPopup(Require(id), id);
    std::vector<std::pair<std::string, bool>> items;
    for (const PopupEntry& entry : EntriesOf(menu))
        items.emplace_back(entry.text.toStdString(), entry.enabled);
    ClosePopup(menu);
    return items;
}

void RequestKeyboardFocus(juce::Component& component)
{
    if (component.isShowing())
        component.grabKeyboardFocus();
    if (!component.hasKeyboardFocus(false))
        LastFocused() = &component;
}

namespace
{
juce::TreeView& RequireTree(juce::Component& c, const std::string& id)
{
    if (auto* tree = dynamic_cast<juce::TreeView*>(&c))
        return *tree;
    throw HostError(id + " is no tree");
}

int DepthOf(const juce::TreeViewItem& item)
{
    int depth = 0;
    for (const juce::TreeViewItem* up = item.getParentItem(); up != nullptr; up = up->getParentItem())
        ++depth;
    return depth;
}
} // namespace

void ComponentDriver::ClickTreeRow(const std::string& id, const std::string& rowName, juce::ModifierKeys keys,
                                   bool twice)
{
    juce::TreeView& tree = RequireTree(Require(id), id);
    for (int row = 0; row < tree.getNumRowsInTree(); ++row)
    {
        juce::TreeViewItem* item = tree.getItemOnRow(row);
        if (item == nullptr || item->getUniqueName().toStdString() != rowName)
            continue;
        tree.scrollToKeepItemVisible(item);
        const juce::Point<float> at(
            static_cast<float>(item->getItemPosition(true).getX() + 30),
            static_cast<float>(item->getItemPosition(true).getY() + item->getItemHeight() / 2));
        const juce::ModifierKeys button = keys.withFlags(juce::ModifierKeys::leftButtonModifier);
        // One window for both clicks: a double click is two clicks on the same window.
        PeerScope scope(tree);
        ClickAt(tree, at, button);
        if (twice)
            ClickAt(tree, at, button);
        return;
    }
    throw HostError(fmt::format("{} has no row {}", id, rowName));
}

void ComponentDriver::ClickListRow(const std::string& id, const std::string& rowTip, juce::ModifierKeys keys)
{
    juce::ListBox* list = FindListBox(Require(id));
    juce::ListBoxModel* model = list != nullptr ? list->getModel() : nullptr;
    if (model == nullptr)
        throw HostError(id + " is no list");
    for (int row = 0; row < model->getNumRows(); ++row)
        if (model->getTooltipForRow(row).toStdString() == rowTip)
        {
            // Through the peer at the row's place: a plain row has no component of the model's.
            list->scrollToEnsureRowIsOnscreen(row);
            const juce::Rectangle<int> place = list->getRowPosition(row, true);
            if (!place.isEmpty() && list->getLocalBounds().contains(place.getCentre()))
            {
                ClickAt(*list, place.toFloat().getCentre(),
                        keys.withFlags(juce::ModifierKeys::leftButtonModifier));
                return;
            }
        }
    throw HostError(fmt::format("{} has no row {}", id, rowTip));
}

std::string ComponentDriver::DumpTreeRows(const std::string& id) const
{
    juce::TreeView& tree = RequireTree(Require(id), id);
    std::string text;
    for (int row = 0; row < tree.getNumRowsInTree(); ++row)
        if (juce::TreeViewItem* item = tree.getItemOnRow(row))
            text += fmt::format("{} {} {}\n", item->getUniqueName().toStdString(), DepthOf(*item),
                                item->getTooltip().toStdString());
    return text;
}
} // namespace host
