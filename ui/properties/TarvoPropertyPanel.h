#pragma once
// The scrollable list of property rows that every property view is built on: untitled sections
// of editors stacked in a viewport, "(nothing selected)" while it holds nothing, one label
// width for all its rows, and each committed edit passed on to its own listeners.

#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class TarvoPropertyPanel : public juce::Component, public TarvoPropertyComponent::TarvoPropListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void PropertyChanged(TarvoProperty& property) = 0;
    };

    // One group of rows; the panel's sections have no title and are always open.
    class SectionComponent final : public juce::Component
    {
    public:
        explicit SectionComponent(std::vector<std::unique_ptr<TarvoPropertyComponent>> editors);
        ~SectionComponent() override;
        int GetPreferredHeight() const;
        const std::vector<std::unique_ptr<TarvoPropertyComponent>>& GetEditors() const { return editors_; }
        void resized() override;

    private:
        std::vector<std::unique_ptr<TarvoPropertyComponent>> editors_;
        int titleHeight_ = 0;
        bool open_ = true;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SectionComponent)
    };

    // What the viewport shows: the sections, stacked.
    class PropertyHolderComponent final : public juce::Component
    {
    public:
        PropertyHolderComponent() = default;
        ~PropertyHolderComponent() override;
        void Add(std::unique_ptr<SectionComponent> section);
        void Clear();
        bool IsEmpty() const { return sections_.empty(); }
        const std::vector<std::unique_ptr<SectionComponent>>& GetSections() const { return sections_; }
        void LayOut(int width);

    private:
        std::vector<std::unique_ptr<SectionComponent>> sections_;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PropertyHolderComponent)
    };

    TarvoPropertyPanel();
    ~TarvoPropertyPanel() override;

    // One editor per record the factory makes an editor for, in one section.
    void SetProperties(const std::vector<TarvoProperty>& properties);
    // Takes the editors (made elsewhere, maybe with operator boxes) as a new section below.
    void AddSection(std::vector<std::unique_ptr<TarvoPropertyComponent>> editors);
    void Clear();
    void GetPropertyComponents(std::vector<TarvoPropertyComponent*>& editors) const;
    // Clears and dims the row of the label when its value is not the property's.
    void MarkDifferentValue(const TarvoProperty& property);
    void SetLabelWidth(bool apply, double width);
    // The set width, or a third of the panel's width up to 200 while none is set.
    double GetLabelWidth() const;
    void CommitAll();
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    juce::Viewport& GetViewport() { return viewport_; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void PropertyChanged(TarvoPropertyComponent* editor) override;

private:
    PropertyHolderComponent& Holder() const;

    juce::Viewport viewport_;
    juce::String emptyMessage_;
    juce::ListenerList<Listener> listeners_;
    double labelWidth_ = 0.0;
};
