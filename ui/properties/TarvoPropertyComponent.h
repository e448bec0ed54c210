#pragma once
// One property row: the label painted here, the value widget of one editor kind beside it (or
// below it when the row is not inline), an optional operator box for filter conditions, and a
// draggable divider between label and value. Panels and the filter bar make rows only through
// CreatePropertyComponent and use them only through the editing contract below.

#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class TarvoPropertyPanel;
class TarvoPropertyInner;

class TarvoPropertyComponent : public juce::Component
{
public:
    class TarvoPropListener
    {
    public:
        virtual ~TarvoPropListener() = default;
        // After the editor committed what the user entered.
        virtual void PropertyChanged(TarvoPropertyComponent* editor) = 0;
    };

    // The divider between label and value; dragging it sets the label width of the whole panel.
    class TarvoStretchableLayoutResizerBarWrapper final : public juce::StretchableLayoutResizerBar
    {
    public:
        TarvoStretchableLayoutResizerBarWrapper();
        ~TarvoStretchableLayoutResizerBarWrapper() override;
        void resized() override;
        void hasBeenMoved() override;

    private:
        void LayOutOverParent();

        juce::StretchableLayoutManager layout_;
        juce::Component left_;
        juce::Component right_;
        bool mayLayOut_ = true;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoStretchableLayoutResizerBarWrapper)
    };

    ~TarvoPropertyComponent() override;

    // The row's own copy of its record, into which the editor commits.
    TarvoProperty& GetProperty() { return property_; }
    const TarvoProperty& GetProperty() const { return property_; }
    int GetLabelHeight() const { return labelHeight_; }
    // The height a panel gives the row.
    int GetPreferredHeight() const { return preferredHeight_; }

    // The editing contract.
    virtual int GetOperator() const;
    virtual void SetOperator(int id);
    virtual void Clear();
    virtual void CommitValue();
    virtual bool IsModified() const;
    virtual void MarkSaved();
    virtual void Revert();
    virtual void SetValueText(const std::wstring& value, const std::wstring& secondValue);

    // Null or known listeners are ignored; listeners are not owned.
    void AddListener(TarvoPropListener* listener);
    void RemoveListener(TarvoPropListener* listener);
    // Tells every listener in order; stops when one of them deletes this editor.
    virtual void NotifyChanged();
    void CommitIfModified();

    // Where the value widget goes, in this row's coordinates.
    juce::Rectangle<int> GetEditorBounds() const;
    // The first row from the component upwards (itself included) and the first panel above it;
    // true only when a panel was found.
    static bool FindPropertyPanel(juce::Component* component, TarvoPropertyComponent*& editor,
                                  TarvoPropertyPanel*& panel);

    // The component ID of one of the row's widgets: the filter key, with a suffix for the
    // operator box, the second value field and buttons.
    static juce::String WidgetId(const TarvoProperty& property, const char* suffix = nullptr);

    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    TarvoPropertyComponent(const TarvoProperty& property, int labelHeight);
    // The value widget and operator box of the editor kind; owned, shown above the divider.
    // The row's preferred height follows from the value's height.
    void SetInner(std::unique_ptr<TarvoPropertyInner> inner, int valueHeight);

private:
    int LabelColumnWidth() const;

    TarvoProperty property_;
    int labelHeight_;
    int preferredHeight_ = 25;
    juce::ListenerList<TarvoPropListener> listeners_;
    std::unique_ptr<TarvoStretchableLayoutResizerBarWrapper> divider_;
    std::unique_ptr<TarvoPropertyInner> inner_;
};

// The editor for the record's type, with or without an operator box; null for a type no
// editor shows. Owned by the caller.
std::unique_ptr<TarvoPropertyComponent> CreatePropertyComponent(const TarvoProperty& property,
                                                                bool withOperator);
