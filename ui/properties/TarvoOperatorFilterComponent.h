#pragma once
// The operator box in front of a filter condition's value field: offers the comparison
// operators that fit the editor's kind of value, switches the value fields off for "Unused",
// shows the second field only for "Between", and lays itself and the fields out side by side
// over its parent editor.

#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The operator ids of the server's filter lines.
namespace TarvoFilterOperator
{
enum : int32_t
{
    Equal = 6,
    Greater = 7,
    Less = 8,
    Distinct = 9,
    Between = 10,
    Contain = 12,
    StartsWith = 13,
    EndsWith = 16,
    GreaterOrEqual = 17,
    LessOrEqual = 18,
    Unused = 19,
};
}

// The value-kind bits an editor passes to its box.
namespace TarvoOperatorKind
{
enum : int32_t
{
    Text = 0x01,
    Number = 0x04,
    DateOrColour = 0x08,
    List = 0x10,
    Path = 0x20,
    Boolean = 0x40,
};
}

class TarvoOperatorFilterComponent final : public juce::ComboBox, public juce::ComboBox::Listener
{
public:
    static constexpr int kBoxWidth = 90;

    // Neither component is owned; the second may be null.
    TarvoOperatorFilterComponent(int32_t valueKinds, juce::Component* valueComponent,
                                 juce::Component* secondValueComponent);
    ~TarvoOperatorFilterComponent() override;

    void resized() override;
    void comboBoxChanged(juce::ComboBox* box) override;

private:
    juce::Component* valueComponent_;
    juce::Component* secondValueComponent_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoOperatorFilterComponent)
};
