#pragma once
// Palettes: floating panels that each hold one JUCE component. With a display the component
// sits in a DocumentWindow; without one it is laid out off-screen, so it can still be driven
// and rendered. A palette may also be docked into the main window's dock and floated again;
// moving it tells the views inside that their window changed. A window shown for the first time
// goes beside the main window where no other palette is, else in a cascade below the main
// window's bars; the manager keeps every palette's state (shown, docked, its window's place) in
// a file from one run to the next.

#include "host/kernel/HostTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host
{
// What a plug-in placed in a palette (its views); told whenever the palette is shown, hidden,
// docked or floated. Destroyed before the palette's content.
class TARVO_HOST_API PaletteAttachment
{
public:
    virtual ~PaletteAttachment();
    virtual void PlacementChanged() = 0;
};

class PaletteManager;

class TARVO_HOST_API Palette
{
public:
    // The manager, when given, places the window the first time it is shown.
    Palette(std::wstring name, std::unique_ptr<juce::Component> content, bool withWindow,
            PaletteManager* manager = nullptr);
    ~Palette();
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;

    const std::wstring& GetName() const { return name_; }
    // The title shown on its window and in the Window menu; the name unless set.
    const std::wstring& GetTitle() const { return title_.empty() ? name_ : title_; }
    void SetTitle(std::wstring title);
    juce::Component& GetContent() { return *content_; }
    void Show();
    void Hide();
    bool IsShown() const { return shown_; }
    // Into the dock (a component of the main window), and out again into its own window.
    void Dock(juce::Component& dock);
    void Float();
    bool IsDocked() const { return dock_ != nullptr; }
    // The window, when the palette floats in one.
    juce::DocumentWindow* GetWindow();
    // What holds the palette now: its window, the dock's top-level component, or the content
    // itself when it floats off-screen.
    juce::Component* GetHolder();
    // Where its window is on the screen, once it has been given a place; none without a window.
    std::optional<juce::Rectangle<int>> GetWindowBounds() const;
    void SetWindowBounds(juce::Rectangle<int> bounds);

    void SetAttachment(std::unique_ptr<PaletteAttachment> attachment);
    PaletteAttachment* GetAttachment() { return attachment_.get(); }

private:
    class Window;
    void Placed();
    // Onto the screen, at a place of its own the first time.
    void ShowWindow(juce::DocumentWindow& window);

    std::wstring name_;
    std::wstring title_;
    std::unique_ptr<juce::Component> content_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<PaletteAttachment> attachment_;
    juce::Component::SafePointer<juce::Component> dock_;
    PaletteManager* manager_ = nullptr;
    bool withWindow_ = false;
    bool shown_ = false;
    // Its window has a place of its own (given or restored), kept while it is hidden.
    bool placed_ = false;
};

class TARVO_HOST_API PaletteManager
{
public:
    void SetWindowsAllowed(bool allowed) { windowsAllowed_ = allowed; }
    // Where docked palettes go (the main window's dock); none when there is no main window.
    void SetDock(juce::Component* dock) { dock_ = dock; }
    juce::Component* GetDock() const { return dock_; }

    // Replaces a palette of the same name. The content keeps the size it was given.
    Palette& Create(const std::wstring& name, std::unique_ptr<juce::Component> content);
    Palette* Find(const std::wstring& name);
    void Remove(const std::wstring& name);
    void RemoveAll() { palettes_.clear(); }
    std::vector<Palette*> GetPalettes();

    // The main window's menu and tool bars, which no palette placed here covers; none without a
    // main window.
    void SetWindowBars(std::vector<juce::Component*> bars);

    // A place for the palette's window beside the main window (the dock's), clear of the other
    // shown palettes' windows where the screen has room; else the next step of a cascade inside
    // the screen below the main window's bars, the window made smaller where it does not fit.
    juce::Rectangle<int> FindPlaceFor(Palette& palette);

    // Each palette's state: shown, docked (in the dock's order), its window's place. Restoring
    // puts back the state of the palettes the file names and that exist now; a missing or
    // unreadable file changes nothing. A window whose title bar would not be wholly on a screen,
    // or that would cover the main window's bars, gets a place as a new one does when it is
    // shown; the places found anew (also those of palettes shown before the restore) are found
    // once the kept ones are taken. Saving writes the file whole (host/files/WholeFile.h);
    // throws HostError when it cannot.
    void SaveState(const std::filesystem::path& file);
    void RestoreState(const std::filesystem::path& file);

private:
    // Where the bars are on the screen; empty when they are not shown.
    juce::Rectangle<int> GetWindowBarsOnScreen() const;
    // Whether a window restored there can stay: a user can take its title bar, and it leaves
    // the bars free.
    bool KeepsPlace(juce::Rectangle<int> bounds) const;

    bool windowsAllowed_ = false;
    juce::Component* dock_ = nullptr;
    std::vector<juce::Component::SafePointer<juce::Component>> bars_;
    std::map<std::wstring, std::unique_ptr<Palette>> palettes_;
};
} // namespace host
