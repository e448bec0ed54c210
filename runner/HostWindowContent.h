#pragma once
// What the runner's main window shows: the menu bar (the host's File menu, the actions by
// their menu paths and the Window menu of palettes), the front document's view and the dock
// for palettes on the right. Headless runs keep it off-screen, so scripts can still drive and
// snapshot it. Closing a modified document or quitting from here asks first whether to save it.

#include "host/ui/HostMenus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

namespace host
{
class Document;
class Session;
} // namespace host

class HostWindowContent : public juce::Component, private juce::MenuBarModel, private juce::Timer
{
public:
    HostWindowContent(host::Session& session, std::function<void()> onQuit);
    ~HostWindowContent() override;

    void resized() override;

    // The File menu's items ("File:Close"), with their state now.
    std::vector<host::MenuEntry> GetFileMenuEntries() const;
    // Runs a File menu item by its path, as the menu bar does (what it cannot do is told in an
    // alert); throws HostError when there is none or it is disabled.
    void InvokeFileMenu(const std::wstring& path);
    // Quit, as the File menu and the window's close button ask it: each modified document, front
    // first, is saved or not as the user answers, and closed; a cancel stops the quit there.
    void Quit();

private:
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override;
    void menuItemSelected(int item, int) override;
    void timerCallback() override;
    void RunFileItem(int item);
    // Runs the menu's work; what fails is told in an alert, as a user who chose it sees it.
    void TellingFailure(const std::function<void()>& work);
    // Runs a save of the document; a refusal with a way out asks whether to take it (the way
    // out's button, or Cancel, the default) and, once taken, saves again. False when the user
    // cancelled or the document was closed while the question was up.
    bool SaveAsking(host::Document& document, const std::function<void()>& save);
    // Closes the document; a modified one asks Save, Don't Save or Cancel first. False when it
    // stays open (cancelled, or its save chose no file or was refused).
    bool CloseAsking(host::Document& document);

    class Dock;
    host::Session& session_;
    std::function<void()> onQuit_;
    host::HostMenus menus_;
    juce::MenuBarComponent menuBar_;
    std::unique_ptr<juce::Component> toolBar_;
    std::unique_ptr<juce::Component> view_;
    std::unique_ptr<Dock> dock_;
    std::map<int, std::wstring> pathsByItem_;
};
