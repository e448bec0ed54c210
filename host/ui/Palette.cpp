#include "host/ui/Palette.h"

#include "host/kernel/HostError.h"
#include "host/ui/LeakDetector.h"

namespace host
{
PaletteAttachment::~PaletteAttachment() = default;

class Palette::Window final : public juce::DocumentWindow
{
public:
    Window(const std::wstring& title, Palette& owner)
        : juce::DocumentWindow(juce::String(title.c_str()),
                               juce::Desktop::getInstance().getDefaultLookAndFeel().findColour(
                                   juce::ResizableWindow::backgroundColourId),
                               juce::DocumentWindow::closeButton),
          owner_(owner)
    {
        setUsingNativeTitleBar(true);
        setResizable(true, false);
    }

    void closeButtonPressed() override { owner_.Hide(); }

private:
    Palette& owner_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Window)
};

Palette::Palette(std::wstring name, std::unique_ptr<juce::Component> content, bool withWindow)
    : name_(std::move(name)), content_(std::move(content)), withWindow_(withWindow)
{
    if (content_->getWidth() == 0 || content_->getHeight() == 0)
        content_->setSize(300, 400);
    Float();
}

Palette::~Palette()
{
    attachment_.reset();
    if (window_)
        window_->clearContentComponent();
    window_.reset();
    if (content_->getParentComponent() != nullptr)
        content_->getParentComponent()->removeChildComponent(content_.get());
}

void Palette::SetAttachment(std::unique_ptr<PaletteAttachment> attachment)
{
    attachment_ = std::move(attachment);
    Placed();
}

juce::DocumentWindow* Palette::GetWindow()
{
    return dock_ == nullptr ? window_.get() : nullptr;
}

juce::Component* Palette::GetHolder()
{
    if (dock_ != nullptr)
        return dock_->getTopLevelComponent();
    if (window_)
        return window_.get();
    return content_.get();
}

void Palette::Placed()
{
    if (attachment_)
        attachment_->PlacementChanged();
}

void Palette::Show()
{
    shown_ = true;
    content_->setVisible(true);
    if (auto* window = GetWindow())
    {
        window->setVisible(true);
        window->toFront(false);
    }
    if (dock_ != nullptr)
        dock_->resized();
    Placed();
}

void Palette::Hide()
{
    shown_ = false;
    if (auto* window = GetWindow())
        window->setVisible(false);
    content_->setVisible(false);
    if (dock_ != nullptr)
        dock_->resized();
    Placed();
}

void Palette::Dock(juce::Component& dock)
{
    if (window_)
    {
        window_->clearContentComponent();
        window_->setVisible(false);
    }
    dock_ = &dock;
    dock.addChildComponent(*content_);
    content_->setVisible(shown_);
    dock.resized();
    Placed();
}

void Palette::Float()
{
    if (auto* dock = dock_.getComponent())
    {
        dock->removeChildComponent(content_.get());
        dock->resized();
    }
    dock_ = nullptr;
    if (withWindow_)
    {
        if (!window_)
            window_ = std::make_unique<Window>(GetTitle(), *this);
        window_->setContentNonOwned(content_.get(), true);
        window_->setVisible(shown_);
    }
    content_->setVisible(shown_);
    Placed();
}

Palette& PaletteManager::Create(const std::wstring& name, std::unique_ptr<juce::Component> content)
{
    palettes_.erase(name);
    auto& slot = palettes_[name];
    slot = std::make_unique<Palette>(name, std::move(content), windowsAllowed_);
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
