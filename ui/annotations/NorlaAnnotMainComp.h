#pragma once
// The content of the annotation palette: the author and times of the one annotation shown, the
// note's text, line width and colour, background and text colour, and text size. Its edit
// state follows the shapes shown: 0 nothing (the controls edit the annotation defaults, which
// are saved at once), 1 one note, 2 one curve, 3 several shapes, 4 one shape the user may not
// change (3 and 4 disable every edit control). Listeners hear each edit.

#include "common/ui/NorlaPostInit.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

class NorlaAnnotShape;
class NorlaColourSelectorDialog;

class NorlaAnnotMainComp final : public juce::Component,
                                 public juce::Button::Listener,
                                 public juce::TextEditor::Listener,
                                 public juce::Slider::Listener,
                                 public NorlaPostInit
{
public:
    class NorlaAnnotMainCompListener
    {
    public:
        virtual ~NorlaAnnotMainCompListener() = default;
        virtual void TextChanged(const std::wstring& text) = 0;
        virtual void LineColourChanged(juce::Colour colour) = 0;
        virtual void BackgroundColourChanged(juce::Colour colour) = 0;
        virtual void TextColourChanged(juce::Colour colour) = 0;
        virtual void LineWidthChanged(double width) = 0;
        virtual void TextSizeChanged(double size) = 0;
    };

    // How a colour dialog runs: the result of its modal run (RunDialog by default).
    using DialogRunner = std::function<int(NorlaColourSelectorDialog&)>;

    NorlaAnnotMainComp();
    ~NorlaAnnotMainComp() override;

    void SetShapes(const std::vector<NorlaAnnotShape*>& shapes, bool focusText);
    void SetEditState(int state);
    int GetEditState() const { return editState_; }
    void UpdateInfoLabels();
    void AddListener(NorlaAnnotMainCompListener* listener);
    void PostInit() override;
    void SetDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }

    juce::Colour GetLineColour() const { return line_.colour; }
    juce::Colour GetTextColour() const { return text_.colour; }

    void resized() override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;

    // A colour of the annotation model (0 to 1 each) as the palette shows it.
    static juce::Colour ToColour(double r, double g, double b, double a);

private:
    // A caption over its control; three of them side by side need the palette's floating width.
    static constexpr int kCellWidth = 130;
    static constexpr int kCellHeight = 50;
    static constexpr int kThreeCellWidth = 390;

    struct ColourRow
    {
        juce::Label caption;
        juce::TextButton button;
        juce::Label swatch;
        juce::Colour colour;
        void Set(juce::Colour c);
    };
    void SetUpLabel(juce::Label& label, const char* name, const wchar_t* text);
    void SetUpSlider(juce::Slider& slider, const char* name, const char* id, double maximum);
    void SetUpRow(ColourRow& row, const char* name, const wchar_t* caption, const char* id);
    void ShowDefaults();
    void ShowOneShape(NorlaAnnotShape& shape, bool focusText);
    void EnableControls(bool line, bool noteOnly);
    void ChooseColour(ColourRow& row);
    template <class Operation>
    void Tell(Operation operation)
    {
        for (NorlaAnnotMainCompListener* listener : std::vector<NorlaAnnotMainCompListener*>(listeners_))
            operation(*listener);
    }

    juce::Label author_;
    juce::Label created_;
    juce::Label modified_;
    ColourRow line_;
    ColourRow background_;
    ColourRow text_;
    juce::Label lineWidthCaption_;
    juce::Slider lineWidth_;
    juce::TextEditor editor_;
    juce::Slider textSize_;
    juce::Label textSizeCaption_;
    std::vector<NorlaAnnotMainCompListener*> listeners_;
    int editState_ = 0;
    bool defaultsMode_ = true;
    std::vector<NorlaAnnotShape*> shapes_;
    DialogRunner runDialog_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NorlaAnnotMainComp)
};
