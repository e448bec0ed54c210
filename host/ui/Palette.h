#pragma once
// Palettes: floating panels that each hold one JUCE component. With a display the component
// sits in a DocumentWindow; without one it is laid out off-screen, so it can still be driven
// and rendered. A palette may also be docked into the main window's dock and floated again;
// moving it tells the views inside that their window changed.

#include "host/kernel/HostTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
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

class TARVO_HOST_API Palette
{
public:
    Palette(std::wstring name, std::unique_ptr<juce::Component> content, bool withWindow);
    ~Palette();
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;

    const std::wstring& GetName() const { return name_; }
    // The title shown on its window and in the Window menu; the name unless set.
    const std::wstring& GetTitle() const { return title_.empty() ? name_ : title_; }
    void SetTitle(std::wstring title) { title_ = std::move(title); }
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

    void SetAttachment(std::unique_ptr<PaletteAttachment> attachment);
    PaletteAttachment* GetAttachment() { return attachment_.get(); }

private:
    class Window;
    void Placed();

    std::wstring name_;
    std::wstring title_;
    std::unique_ptr<juce::Component> content_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<PaletteAttachment> attachment_;
    juce::Component::SafePointer<juce::Component> dock_;
    bool withWindow_ = false;
    bool shown_ = false;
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

private:
    bool windowsAllowed_ = false;
    juce::Component* dock_ = nullptr;
    std::map<std::wstring, std::unique_ptr<Palette>> palettes_;
};
} // namespace host
