/*
 * Holds one query value per object behind a common base class, so a query can fill, show, copy and
 * send its parameters without knowing their kinds. A value enters through SetValue or through the
 * editor from CreateEditor, whose listener callbacks write into the object. It is read back as two
 * texts, one for the server and one for the user, which each kind keeps in step itself. Editors
 * refer to the parameter they came from, so it must not be deleted while one is open; Clone gives
 * an independent copy of the value.
 */
#pragma once
// One value a stored query asks for before it runs: its label, its value as sent to the server
// and as shown to the user, and a JUCE editor through which the user changes it. Seven kinds,
// chosen by the query field's type. Message thread only.

#include "common/ui/NorlaJuceDateComponent.h"
#include "common/ui/TarvoColourSelector.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <string>

// Base of the kinds. It stores what does not change after construction (code, label, visibility)
// and leaves the value to the derived classes.
class TarvoQueryParameter
{
public:
    // The derived classes pass fixed codes: 1 string, 2 integer, 3 choice, 4 date, 5 yes/no, 6
    // colour, 7 decimal. A new kind needs a code of its own.
    TarvoQueryParameter(int32_t kindCode, std::wstring name, bool visible)
        : kindCode_(kindCode), name_(std::move(name)), visible_(visible)
    {
    }
    // Virtual because parameters are deleted through base pointers, as TarvoQueryExecuter does
    // with its clones.
    virtual ~TarvoQueryParameter() = default;

    // A new editor, owned by the caller; it writes into this parameter, which must outlive it.
    virtual juce::Component* CreateEditor() { return nullptr; }
    virtual const std::wstring& GetDisplayText() const { return baseText_; }
    virtual const std::wstring& GetValueText() const { return baseText_; }
    // The base ignores the text; a kind that holds a value has to override this together with both
    // getters.
    virtual void SetValue(const std::wstring& text) { (void)text; }
    // The caller owns the copy. Later edits to the original do not reach it.
    virtual TarvoQueryParameter* Clone() const = 0;

    const std::wstring& GetName() const { return name_; }
    int32_t GetKindCode() const { return kindCode_; }
    bool IsVisible() const { return visible_; }

protected:
    // Protected so that a parameter cannot be copied through the base, which would cut off the
    // derived value; Clone is the way to copy.
    TarvoQueryParameter(const TarvoQueryParameter&) = default;

private:
    // Stays empty. It gives the base getters something to return by reference.
    std::wstring baseText_;
    int32_t kindCode_;
    std::wstring name_;
    bool visible_;
};

// Free text; the same string is shown and sent, with no check of its content.
class TarvoQueryParameterString : public TarvoQueryParameter, public juce::TextEditor::Listener
{
public:
    TarvoQueryParameterString(std::wstring name, bool visible)
        : TarvoQueryParameter(1, std::move(name), visible)
    {
    }

    juce::Component* CreateEditor() override;
    const std::wstring& GetDisplayText() const override { return value_; }
    const std::wstring& GetValueText() const override { return value_; }
    void SetValue(const std::wstring& text) override { value_ = text; }
    TarvoQueryParameter* Clone() const override { return new TarvoQueryParameterString(*this); }

    void textEditorTextChanged(juce::TextEditor& editor) override;
    // The value already follows each text change, so these events have nothing left to do. Escape
    // therefore does not bring back the earlier text.
    void textEditorReturnKeyPressed(juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed(juce::TextEditor&) override {}
    void textEditorFocusLost(juce::TextEditor&) override {}

private:
    // Used by Clone. An open editor stays registered with the original, so its edits do not reach
    // the copy.
    TarvoQueryParameterString(const TarvoQueryParameterString&) = default;
    std::wstring value_;
};

// Integer and decimal parameters: a slider with increment and decrement buttons; they differ in
// how the value text is written ("12.000000" and "2.50").
class TarvoQueryParameterNumber : public TarvoQueryParameter, public juce::Slider::Listener
{
public:
    // The slider, its text box on the left taking all but 50 px.
    class InternalSliderWrapper final : public juce::Slider
    {
    public:
        using juce::Slider::Slider;
        void resized() override;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalSliderWrapper)
    };

    juce::Component* CreateEditor() override;
    const std::wstring& GetDisplayText() const override { return valueText_; }
    const std::wstring& GetValueText() const override { return valueText_; }
    void SetValue(const std::wstring& text) override;
    void sliderValueChanged(juce::Slider* slider) override;

protected:
    // The limits and the interval reach only the slider; a text given to SetValue is not checked
    // against them until an editor is created.
    TarvoQueryParameterNumber(int32_t kindCode, std::wstring name, bool visible, double minimum,
                              double maximum, double interval)
        : TarvoQueryParameter(kindCode, std::move(name), visible), minimum_(minimum), maximum_(maximum),
          interval_(interval)
    {
    }
    TarvoQueryParameterNumber(const TarvoQueryParameterNumber&) = default;
    // Called on each slider change; the result serves as both the shown and the sent text.
    virtual std::wstring Format(double value) const = 0;

private:
    double minimum_, maximum_, interval_;
    // The number the slider starts from. valueText_ starts empty, so a parameter with neither a
    // preset nor an editor has no text, although this is 0.
    double value_ = 0;
    std::wstring valueText_;
};

// Differs from the decimal kind in its code and in Format; the value is held as a double here too.
class TarvoQueryParameterInteger : public TarvoQueryParameterNumber
{
public:
    TarvoQueryParameterInteger(std::wstring name, bool visible, double minimum, double maximum,
                               double interval)
        : TarvoQueryParameterNumber(2, std::move(name), visible, minimum, maximum, interval)
    {
    }
    TarvoQueryParameter* Clone() const override { return new TarvoQueryParameterInteger(*this); }

private:
    TarvoQueryParameterInteger(const TarvoQueryParameterInteger&) = default;
    std::wstring Format(double value) const override;
};

// The same slider as the integer kind, with its text limited to two decimals.
class TarvoQueryParameterDouble : public TarvoQueryParameterNumber
{
public:
    TarvoQueryParameterDouble(std::wstring name, bool visible, double minimum, double maximum,
                              double interval)
        : TarvoQueryParameterNumber(7, std::move(name), visible, minimum, maximum, interval)
    {
    }
    TarvoQueryParameter* Clone() const override { return new TarvoQueryParameterDouble(*this); }

private:
    TarvoQueryParameterDouble(const TarvoQueryParameterDouble&) = default;
    std::wstring Format(double value) const override;
};

// One entry out of a list of ids and texts: the id is sent and the text is shown. Fill the list
// with AddChoice before creating an editor, since the box copies the entries at that moment.
class TarvoQueryParameterChoice : public TarvoQueryParameter, public juce::ComboBox::Listener
{
public:
    // The entry " " of the editor: no value.
    static constexpr int32_t kNoChoiceId = -2147483648;

    TarvoQueryParameterChoice(std::wstring name, bool visible)
        : TarvoQueryParameter(3, std::move(name), visible)
    {
    }

    // Adding an id again replaces its text. The map orders the entries by id, and the editor lists
    // them in that order, not in the order added. The ids 2147483647 and kNoChoiceId have special
    // meanings in the editor and cannot serve as ordinary choices.
    void AddChoice(int32_t id, const std::wstring& text) { choices_[id] = text; }

    juce::Component* CreateEditor() override;
    const std::wstring& GetDisplayText() const override;
    const std::wstring& GetValueText() const override { return valueText_; }
    void SetValue(const std::wstring& text) override;
    TarvoQueryParameter* Clone() const override { return new TarvoQueryParameterChoice(*this); }
    void comboBoxChanged(juce::ComboBox* box) override;

private:
    TarvoQueryParameterChoice(const TarvoQueryParameterChoice&) = default;
    std::map<int32_t, std::wstring> choices_;
    // Starts at 0 to match valueText_ "0", not at kNoChoiceId; a new parameter therefore counts as
    // having the choice 0.
    int32_t selectedId_ = 0;
    std::wstring valueText_ = L"0";
};

// A day, sent as seconds since 1970 and shown as day/month/year. Picking it in the editor stores
// local midnight, while a preset keeps its exact second until an editor is opened.
class TarvoQueryParameterDate : public TarvoQueryParameter, public NorlaJuceDateComponent::Listener
{
public:
    TarvoQueryParameterDate(std::wstring name, bool visible)
        : TarvoQueryParameter(4, std::move(name), visible)
    {
    }

    juce::Component* CreateEditor() override;
    const std::wstring& GetDisplayText() const override { return displayText_; }
    const std::wstring& GetValueText() const override { return valueText_; }
    void SetValue(const std::wstring& text) override;
    TarvoQueryParameter* Clone() const override { return new TarvoQueryParameterDate(*this); }
    void DateChanged(NorlaJuceDateComponent& field) override;

private:
    TarvoQueryParameterDate(const TarvoQueryParameterDate&) = default;
    // Decimal seconds. Empty means no date yet, which CreateEditor replaces with the current day.
    std::wstring valueText_;
    std::wstring displayText_;
};

// A yes/no value, sent as "1" or "0" and shown as a translated word.
class TarvoQueryParameterBool : public TarvoQueryParameter, public juce::Button::Listener
{
public:
    // Sets the shown word to "no", so that it agrees with the initial "0" before SetValue or an
    // editor is used.
    TarvoQueryParameterBool(std::wstring name, bool visible);

    juce::Component* CreateEditor() override;
    const std::wstring& GetDisplayText() const override { return displayText_; }
    const std::wstring& GetValueText() const override { return valueText_; }
    void SetValue(const std::wstring& text) override;
    TarvoQueryParameter* Clone() const override { return new TarvoQueryParameterBool(*this); }
    void buttonClicked(juce::Button* button) override;

private:
    TarvoQueryParameterBool(const TarvoQueryParameterBool&) = default;
    // The click handler and SetValue both end here, which keeps the sent and shown texts in step.
    void SetOn(bool on);
    std::wstring valueText_ = L"0";
    std::wstring displayText_;
};

// A colour, sent as a decimal number and shown as six hexadecimal digits. Unlike the other kinds
// it is not a listener itself: its swatch listens to the selector and reports through
// SetColourValue.
class TarvoQueryParameterColour : public TarvoQueryParameter
{
public:
    // The swatch showing the colour as six hexadecimal digits; a click opens the colour
    // selector in a call-out box.
    class ColourPropertyComponent final : public juce::Component, public TarvoColourSelector::Listener
    {
    public:
        ColourPropertyComponent(TarvoQueryParameterColour& owner, juce::Colour colour)
            : owner_(owner), colour_(colour)
        {
        }
        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void ColourSelected(juce::Colour colour) override;
        void SelectionCancelled() override;

    private:
        // A plain reference, so the parameter must outlive the swatch.
        TarvoQueryParameterColour& owner_;
        // The swatch's own copy for painting, changed by a pick in the selector. Calling SetValue
        // on the parameter does not update an open swatch.
        juce::Colour colour_;
        // Turns null when the box deletes itself, so the handlers test it before dismissing.
        juce::Component::SafePointer<juce::CallOutBox> callOut_;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColourPropertyComponent)
    };

    TarvoQueryParameterColour(std::wstring name, bool visible)
        : TarvoQueryParameter(6, std::move(name), visible)
    {
    }

    juce::Component* CreateEditor() override;
    const std::wstring& GetDisplayText() const override { return displayText_; }
    const std::wstring& GetValueText() const override { return valueText_; }
    void SetValue(const std::wstring& text) override;
    TarvoQueryParameter* Clone() const override { return new TarvoQueryParameterColour(*this); }
    // RGB in the low 24 bits.
    void SetColourValue(int32_t value);

private:
    TarvoQueryParameterColour(const TarvoQueryParameterColour&) = default;
    // Both texts start empty; creating the editor sets them to "0" and "000000" when there is no
    // readable value.
    std::wstring valueText_;
    std::wstring displayText_;
};
