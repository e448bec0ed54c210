#include "host/ui/Palette.h"

namespace host
{
class Palette::Window : public juce::DocumentWindow
{
public:
    Window(const std::wstring& name, juce::Component& content, Palette& owner)
        : juce::DocumentWindow(juce::String(name.c_str()),
                               juce::Desktop::getInstance().getDefaultLookAndFeel().findColour(
                                   juce::ResizableWindow::backgroundColourId),
                               juce::DocumentWindow::closeButton),
          owner_(owner)
    {
        setUsingNativeTitleBar(true);
        setContentNonOwned(&content, true);
        setResizable(true, false);
    }

    void closeButtonPressed() override { owner_.Hide(); }

private:
    Palette& owner_;
};

Palette::Palette(std::wstring name, std::unique_ptr<juce::Component> content, bool withWindow)
    : name_(std::move(name)), content_(std::move(content))
{
    if (content_->getWidth() == 0 || content_->getHeight() == 0)
        content_->setSize(300, 400);
    if (withWindow)
        window_ = std::make_unique<Window>(name_, *content_, *this);
}

Palette::~Palette()
{
    if (window_)
        window_->clearContentComponent();
    window_.reset();
}

juce::DocumentWindow* Palette::GetWindow()
{
    return window_.get();
}

void Palette::Show()
{
    shown_ = true;
    if (window_)
    {
        window_->setVisible(true);
        window_->toFront(false);
    }
    else
        content_->setVisible(true);
}

void Palette::Hide()
{
    shown_ = false;
    if (window_)
        window_->setVisible(false);
    else
        content_->setVisible(false);
}

Palette& PaletteManager::Create(const std::wstring& name, std::unique_ptr<juce::Component> content)
{
    auto palette = std::make_unique<Palette>(name, std::move(content), windowsAllowed_);
    auto& slot = palettes_[name];
    slot = std::move(palette);
    return *slot;
}

Palette* PaletteManager::Find(const std::wstring& name)
{
    auto it = palettes_.find(name);
    return it == palettes_.end() ? nullptr : it->second.get();
}

void PaletteManager::Remove(const std::wstring& name)
{
    palettes_.erase(name);
}

std::vector<Palette*> PaletteManager::GetPalettes()
{
    std::vector<Palette*> result;
    for (auto& [name, palette] : palettes_)
        result.push_back(palette.get());
    return result;
}
} // namespace host
