/*
 * Lays out the host window, with menu bar, tool bar, layout view and palette dock, and carries out
 * its menu commands. A choice comes from JUCE through menuItemSelected or as a path through
 * InvokeFileMenu; File items from both meet in RunFileItem, which leads on to the save and close
 * questions. Dialogs let other work run, so a document may be closed by the time one returns,
 * which is what the IsOpen tests are for. TellingFailure turns exceptions from the chosen command
 * into an alert.
 */
#include "runner/HostWindowContent.h"

#include "common/TextConversions.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/ui/LayoutView.h"
#include "host/ui/ToolBar.h"

#include <algorithm>
#include <map>

namespace
{
constexpr int kMenuHeight = 24;
constexpr int kToolBarHeight = 28;
constexpr int kDockWidth = 260;
} // namespace

// Docked palettes one under the other, sharing the dock's height. It has no component ID: the
// panels' layouts are kept under keys made of their ancestors' IDs, docked or floating alike.
class HostWindowContent::Dock : public juce::Component
{
public:
    bool HasShown() const
    {
        // isVisible reads the child's own flag, so the answer does not depend on the dock having
        // any width yet.
        for (auto* child : getChildren())
            if (child->isVisible())
                return true;
        return false;
    }

    void resized() override
    {
        std::vector<juce::Component*> shown;
        for (auto* child : getChildren())
            if (child->isVisible())
                shown.push_back(child);
        if (shown.empty())
            return;
        auto area = getLocalBounds();
        // Rounded down: three palettes in a height of 676 get 225 each, and one pixel stays free
        // at the bottom. The return above keeps the divisor from being zero.
        const int each = area.getHeight() / static_cast<int>(shown.size());
        for (auto* child : shown)
            child->setBounds(area.removeFromTop(each));
        // The window gives the dock its width by whether it shows anything, so it has to lay out
        // again. This does not go round for ever: on the second pass the window finds the dock's
        // bounds unchanged and leaves them alone.
        if (auto* parent = getParentComponent())
            parent->resized();
    }
};

namespace
{
enum FileItem
{
    // Starts at 1 because JUCE keeps 0 for a menu closed without a choice.
    kNew = 1,
    kOpen,
    kSave,
    kSaveAs,
    kClose,
    kQuit,
    kSaveACopy,
    // Entries from the menu manager are numbered from here up, clear of the File items, so
    // menuItemSelected can tell the two apart by number.
    kFirstEntry = 1000,
};

// The File menu in its order; a separator goes before Quit.
struct FileMenuItem
{
    FileItem item;
    const wchar_t* name;
    bool needsDocument;
};
// Drives the shown menu, the entry list and the lookup by path alike. The names are part of the
// paths, so renaming an item changes the path InvokeFileMenu accepts. An item whose command uses
// the front document must have needsDocument set.
constexpr FileMenuItem kFileMenu[] = {
    {kNew, L"New", false},
    {kOpen, L"Open...", false},
    {kSave, L"Save", true},
    {kSaveAs, L"Save As...", true},
    {kSaveACopy, L"Save a Copy...", true},
    {kClose, L"Close", true},
    {kQuit, L"Quit", false},
};
} // namespace

HostWindowContent::HostWindowContent(host::Session& session, std::function<void()> onQuit)
    : session_(session), onQuit_(std::move(onQuit)),
      menus_(session.GetActions(), session.GetPalettes(), &session),
      toolBar_(std::make_unique<host::ToolBar>(session)), view_(std::make_unique<host::LayoutView>(session)),
      dock_(std::make_unique<Dock>())
{
    menuBar_.setComponentID("menubar");
    menuBar_.setModel(this);
    addAndMakeVisible(menuBar_);
    addAndMakeVisible(*toolBar_);
    addAndMakeVisible(*view_);
    addAndMakeVisible(*dock_);
    session_.GetPalettes().SetDock(dock_.get());
    session_.GetPalettes().SetWindowBars({&menuBar_, toolBar_.get()});
    setSize(900, 700);
    startTimerHz(4); // the view follows the front document
}

HostWindowContent::~HostWindowContent()
{
    // Docked palettes float again before the dock goes.
    for (host::Palette* palette : session_.GetPalettes().GetPalettes())
        if (palette->IsDocked())
            palette->Float();
    // The session's palettes would otherwise keep pointers to a dock and bars that go with this
    // object.
    session_.GetPalettes().SetDock(nullptr);
    session_.GetPalettes().SetWindowBars({});
    // The bar is a member and is destroyed after this body, so it must let go of its model, this
    // object, first.
    menuBar_.setModel(nullptr);
}

void HostWindowContent::resized()
{
    auto area = getLocalBounds();
    menuBar_.setBounds(area.removeFromTop(kMenuHeight));
    // Cut off before the tool bar, so the dock stands beside both tool bar and view. At 900 by 700
    // with a palette shown, the view gets 640 by 648.
    const juce::Rectangle<int> dockArea = area.removeFromRight(dock_->HasShown() ? kDockWidth : 0);
    if (dock_->getBounds() != dockArea)
        dock_->setBounds(dockArea);
    toolBar_->setBounds(area.removeFromTop(kToolBarHeight));
    view_->setBounds(area);
}

juce::StringArray HostWindowContent::getMenuBarNames()
{
    // File has to stay first: getMenuForIndex knows it by index 0.
    juce::StringArray names{"File"};
    for (const auto& name : menus_.GetMenuNames())
        names.addIfNotAlreadyThere(juce::String(name.c_str()));
    return names;
}

juce::PopupMenu HostWindowContent::getMenuForIndex(int index, const juce::String& name)
{
    juce::PopupMenu menu;
    // Numbers are given out afresh for each menu built, so paths from the last one would belong to
    // the wrong items.
    pathsByItem_.clear();
    if (index == 0)
    {
        const bool open = session_.GetApplication().GetFrontDocument() != nullptr;
        for (const FileMenuItem& entry : kFileMenu)
        {
            if (entry.item == kQuit)
                menu.addSeparator();
            menu.addItem(entry.item, juce::String(entry.name), open || !entry.needsDocument);
        }
        return menu;
    }
    // Items of a deeper level go into a submenu, placed where its first item comes; an item shows
    // the name its state gave it.
    struct Slot
    {
        juce::String submenu; // empty for an item of this level
        juce::PopupMenu::Item item;
        juce::PopupMenu items;
    };
    std::vector<Slot> slots;
    int item = kFirstEntry;
    for (const auto& entry : menus_.GetEntries())
    {
        const juce::String path(entry.path.c_str());
        if (path.upToFirstOccurrenceOf(":", false, false) != name)
            continue;
        // For the path Tools:Export:PDF in the menu Tools, the rest is Export:PDF, the submenu
        // Export and the label PDF, unless the entry has a name of its own. Tools:Export:Image:PNG
        // lands in Export as well, labelled PNG.
        const juce::String rest = path.fromFirstOccurrenceOf(":", false, false);
        juce::PopupMenu::Item made(entry.name.empty() ? rest.fromLastOccurrenceOf(":", false, false)
                                                      : juce::String(entry.name.c_str()));
        made.setID(item).setEnabled(entry.enabled).setTicked(entry.checked);
        // Keeps the full path, since Invoke is given a path and the label may differ from it.
        pathsByItem_[item++] = entry.path;
        if (!rest.containsChar(':'))
        {
            slots.push_back({{}, std::move(made), {}});
            continue;
        }
        const juce::String sub = rest.upToFirstOccurrenceOf(":", false, false);
        auto slot = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.submenu == sub; });
        // Inserting may move the slots in memory, so the iterator is taken anew from insert.
        if (slot == slots.end())
            slot = slots.insert(slots.end(), Slot{sub, {}, {}});
        slot->items.addItem(std::move(made));
    }
    for (Slot& slot : slots)
        if (slot.submenu.isEmpty())
            menu.addItem(std::move(slot.item));
        else
            menu.addSubMenu(slot.submenu, slot.items);
    return menu;
}

void HostWindowContent::RunFileItem(int item)
{
    auto& app = session_.GetApplication();
    auto& ui = session_.GetUserInterface();
    // Taken before any dialog: while one is up, other work may bring another document to the front.
    host::Document* const front = app.GetFrontDocument();
    // front is null when no document is open. The cases marked needsDocument use it without a
    // test: the menu shows them disabled then, and InvokeFileMenu refuses them.
    switch (item)
    {
    case kNew:
        app.NewDocument(L"Untitled");
        break;
    case kOpen:
        if (auto file = ui.ChooseFile({host::FileRequest::Mode::Open, L"Open", {}, L"*.tdoc"}))
            app.OpenDocument(*file);
        break;
    case kSave:
        // A document that has no file yet falls through to Save As, which asks for one.
        if (front->GetFile() != juce::File())
        {
            SaveAsking(*front, [&] { app.SaveDocument(*front); });
            break;
        }
        [[fallthrough]];
    case kSaveAs:
        // No file means the user cancelled, and nothing happens. IsOpen is asked after the
        // chooser, since the document may have been closed while it was up.
        if (auto file = ui.ChooseFile({host::FileRequest::Mode::Save, L"Save As", {}, L"*.tdoc"});
            file && app.IsOpen(front))
            SaveAsking(*front, [&] { app.SaveDocumentAs(*front, *file); });
        break;
    case kSaveACopy:
        if (auto file = ui.ChooseFile({host::FileRequest::Mode::Save, L"Save a Copy", {}, L"*.tdoc"});
            file && app.IsOpen(front))
            SaveAsking(*front, [&] { app.SaveACopy(*front, *file); });
        break;
    case kClose:
        CloseAsking(*front);
        break;
    case kQuit:
        Quit();
        break;
    default:
        break;
    }
}

// Returns true when the document is no longer open, whether closed here or meanwhile, and false
// when it stays open because the user cancelled or it was not saved. Quit stops at the first
// false.
bool HostWindowContent::CloseAsking(host::Document& document)
{
    auto& app = session_.GetApplication();
    auto& ui = session_.GetUserInterface();
    if (document.IsModified())
    {
        const int answer =
            ui.Alert({L"Tarvo host",
                      L"Save changes to the document \"" + document.GetName() + L"\" before closing?",
                      {L"Save", L"Don't Save", L"Cancel"},
                      1,
                      host::AlertIcon::Warning});
        // Answers count from 1 in the order of the buttons, so 3 is Cancel; any answer but the
        // first two keeps the document open.
        if (answer != 1 && answer != 2)
            return false;
        // Closed meanwhile by other work while the question was up.
        if (!app.IsOpen(&document))
            return true;
        if (answer == 1)
        {
            try
            {
                // Stays false when the file chooser is cancelled, so the document is kept open and
                // its changes are not lost.
                bool saved = false;
                if (document.GetFile() != juce::File())
                    saved = SaveAsking(document, [&] { app.SaveDocument(document); });
                else if (auto file =
                             ui.ChooseFile({host::FileRequest::Mode::Save, L"Save As", {}, L"*.tdoc"}))
                    saved = SaveAsking(document, [&] { app.SaveDocumentAs(document, *file); });
                if (!saved)
                    return false;
            }
            catch (const std::exception& e)
            {
                // Not saved: it stays open, and the user is told why.
                ui.Alert({L"Tarvo host", Utf8ToWide(e.what()), {}, 1, host::AlertIcon::Error});
                return false;
            }
        }
    }
    // Reached for an unmodified document, after Don't Save, or once a save has succeeded.
    app.CloseDocument(document);
    return true;
}

bool HostWindowContent::SaveAsking(host::Document& document, const std::function<void()>& save)
{
    // Tries again after each way out taken, so a save refused for two reasons in turn asks two
    // questions. It ends with true once save returns, and with false when the user declines or the
    // document is gone. Exceptions of other kinds pass to the caller.
    for (;;)
    {
        try
        {
            save();
            return true;
        }
        catch (const host::RefusalWithWayOut& refusal)
        {
            const int answer = session_.GetUserInterface().Alert({L"Tarvo host",
                                                                  Utf8ToWide(refusal.GetQuestion()),
                                                                  {refusal.GetWayOut(), L"Cancel"},
                                                                  2,
                                                                  host::AlertIcon::Warning});
            // The question let other work run: the document asked about may be gone by now.
            if (answer != 1 || !session_.GetApplication().IsOpen(&document))
                return false;
            refusal.TakeWayOut();
        }
    }
}

void HostWindowContent::Quit()
{
    auto& app = session_.GetApplication();
    // Gathered before the first question, because closing a document changes the application's own
    // list. The front document comes first, so the questions begin with the one in view.
    std::vector<host::Document*> modified;
    if (host::Document* front = app.GetFrontDocument(); front != nullptr && front->IsModified())
        modified.push_back(front);
    for (host::Document* document : app.GetDocuments())
        if (document != app.GetFrontDocument() && document->IsModified())
            modified.push_back(document);
    // Answering one question can take a while, and a later document may have been closed by then;
    // IsOpen skips it.
    for (host::Document* document : modified)
        if (app.IsOpen(document))
        {
            app.SetFrontDocument(document);
            if (!CloseAsking(*document))
                return;
        }
    // Documents without changes were not in the list, so they may still be open when this is
    // called.
    onQuit_();
}

std::vector<host::MenuEntry> HostWindowContent::GetFileMenuEntries() const
{
    const bool open = session_.GetApplication().GetFrontDocument() != nullptr;
    std::vector<host::MenuEntry> entries;
    for (const FileMenuItem& entry : kFileMenu)
        entries.push_back({std::wstring(L"File:") + entry.name, entry.name, open || !entry.needsDocument});
    return entries;
}

void HostWindowContent::InvokeFileMenu(const std::wstring& path)
{
    // The path must match exactly, dots included, as in File:Save As... for example. An unknown or
    // disabled item throws to the caller, whereas a failure of the command itself is shown as an
    // alert and goes no further.
    for (const FileMenuItem& entry : kFileMenu)
    {
        if (std::wstring(L"File:") + entry.name != path)
            continue;
        if (entry.needsDocument && session_.GetApplication().GetFrontDocument() == nullptr)
            throw host::HostError("the menu item " + WideToUtf8(path) + " is disabled");
        TellingFailure([&] { RunFileItem(entry.item); });
        view_->repaint();
        return;
    }
    throw host::HostError("no menu item " + WideToUtf8(path));
}

void HostWindowContent::menuItemSelected(int item, int)
{
    TellingFailure(
        [&]
        {
            // File items are not in the map, as building the File menu leaves it empty.
            // RunFileItem ignores numbers it does not know.
            if (auto it = pathsByItem_.find(item); it != pathsByItem_.end())
                menus_.Invoke(it->second);
            else
                RunFileItem(item);
        });
    // Shows the result at once instead of at the next timer tick, up to a quarter of a second
    // later.
    view_->repaint();
}

void HostWindowContent::TellingFailure(const std::function<void()>& work)
{
    // Covers exceptions derived from std::exception; others pass through. The work is not repeated
    // or undone.
    try
    {
        work();
    }
    catch (const std::exception& e)
    {
        session_.GetUserInterface().Alert(
            {L"Tarvo host", Utf8ToWide(e.what()), {}, 1, host::AlertIcon::Error});
    }
}

void HostWindowContent::timerCallback()
{
    view_->repaint();
}
