#pragma once
// Palettes: floating panels that each hold one JUCE component. With a display the component
// sits in a DocumentWindow; without one it is laid out off-screen, so it can still be driven
// and rendered.

#include "host/kernel/HostTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host
{
class TARVO_HOST_API Palette
{
public:
    Palette(std::wstring name, std::unique_ptr<juce::Component> content, bool withWindow);
    ~Palette();
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;

    const std::wstring& GetName() const { return name_; }
    juce::Component& GetContent() { return *content_; }
    void Show();
    void Hide();
    bool IsShown() const { return shown_; }
    // The window, when the palette has one.
    juce::DocumentWindow* GetWindow();

private:
    class Window;
    std::wstring name_;
    std::unique_ptr<juce::Component> content_;
    std::unique_ptr<Window> window_;
    bool shown_ = false;
};

class TARVO_HOST_API PaletteManager
{
public:
    void SetWindowsAllowed(bool allowed) { windowsAllowed_ = allowed; }
    bool AreWindowsAllowed() const { return windowsAllowed_; }

    // Replaces a palette of the same name. The content keeps the size it was given.
    Palette& Create(const std::wstring& name, std::unique_ptr<juce::Component> content);
    Palette* Find(const std::wstring& name);
    void Remove(const std::wstring& name);
    void RemoveAll() { palettes_.clear(); }
    std::vector<Palette*> GetPalettes();

private:
    bool windowsAllowed_ = false;
    std::map<std::wstring, std::unique_ptr<Palette>> palettes_;
};
} // namespace host
