/*
 * Shows the properties of the selected annotations and reports the user's changes to its
 * listeners. SetShapes receives the selection and picks an edit state, which decides what is
 * enabled: 0 for no shape, 1 for a single text note, 2 for another single shape, 3 for several, 4
 * for one that may not be edited. With nothing selected the controls show the stored defaults, and
 * changes are written there as well. Values set by the code are set without notification, so that
 * only user input reaches the callbacks. The panel does not write to the shapes itself; that is
 * left to the listeners.
 */
#include "ui/annotations/NorlaAnnotMainComp.h"

#include "commonVrell/annotations/CanEditAnnotation.h"
#include "commonVrell/annotations/NorlaAnnotDefaultValues.h"
#include "ui/annotations/NorlaColourSelectorDialog.h"

#include "common/MessageCatalog.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/Translated.h"
#include "host/ui/ComponentDriver.h"

#include <algorithm>

namespace
{
constexpr int kLeftJustified = 1;
constexpr int kSwatchColourId = 0x1000280; // the label's background colour

// The shapes keep seconds while juce::Time counts milliseconds, hence the factor. The text is in
// local time.
juce::String TimeText(int64_t seconds)
{
    return juce::Time(seconds * 1000).formatted("%d/%m/%Y at %H:%M");
}
} // namespace

// Keeps the colour beside the swatch because ChooseColour opens its dialog with it. Listeners are
// not told.
void NorlaAnnotMainComp::ColourRow::Set(juce::Colour c)
{
    colour = c;
    swatch.setColour(kSwatchColourId, c);
}

// Clamping comes first, as a value beyond 0 to 1 would wrap around in eight bits. The product is
// cut, not rounded: 0.5 * 255 = 127.5 becomes 127.
juce::Colour NorlaAnnotMainComp::ToColour(double r, double g, double b, double a)
{
    const auto channel = [](double v)
    { return static_cast<juce::uint8>(static_cast<int>(std::clamp(v, 0.0, 1.0) * 255)); };
    return juce::Colour(channel(r), channel(g), channel(b), channel(a));
}

NorlaAnnotMainComp::NorlaAnnotMainComp()
{
    SetUpLabel(author_, "CreatedBy", L"Created by");
    SetUpLabel(created_, "CreatedOn", L"Creation");
    SetUpLabel(modified_, "ModifiedOn", L"Modification");
    editor_.setMultiLine(true, true);
    editor_.setReadOnly(true);
    editor_.setComponentID("noteText");
    editor_.addListener(this);
    addAndMakeVisible(editor_);
    SetUpLabel(lineWidthCaption_, "LineWidth", L"Line width");
    SetUpSlider(lineWidth_, "width", "lineWidth", 100.0);
    SetUpRow(line_, "Colour", L"Line color", "lineColour");
    SetUpRow(background_, "Background", L"Background color", "background");
    SetUpRow(text_, "Foreground", L"Text color", "textColour");
    SetUpLabel(textSizeCaption_, "Text size", L"Text size");
    SetUpSlider(textSize_, "text size", "textSize", 1000.0);
    // Colours of the look and feel fill the rows until the stored defaults are shown. The text row
    // copies the line row, so that one has to be set first.
    line_.Set(getLookAndFeel().findColour(juce::Label::textColourId));
    text_.Set(line_.colour);
    background_.Set(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    runDialog_ = [](NorlaColourSelectorDialog& dialog)
    { return RunDialog(dialog, TranslateText(L"Select color"), false); };
    // When Register returns false, PostInit is called directly here instead.
    if (!NorlaPostInitManager::Instance().Register(this))
        PostInit();
    SetEditState(0);
}

NorlaAnnotMainComp::~NorlaAnnotMainComp()
{
    // Takes the panel off the manager again, so that no pointer to a destroyed panel stays there.
    NorlaPostInitManager::Instance().Unregister(this);
}

// The untranslated name doubles as component ID, so the label can be found whatever the language.
void NorlaAnnotMainComp::SetUpLabel(juce::Label& label, const char* name, const wchar_t* text)
{
    label.setName(name);
    label.setComponentID(name);
    label.setText(Translated(text), juce::dontSendNotification);
    label.setJustificationType(juce::Justification(kLeftJustified));
    label.setBorderSize({});
    addAndMakeVisible(label);
}

// Whole steps from 0 to the maximum, with an editable text box. Clicks on the buttons leave the
// keyboard focus where it is, for instance in the note's text.
void NorlaAnnotMainComp::SetUpSlider(juce::Slider& slider, const char* name, const char* id, double maximum)
{
    slider.setName(name);
    slider.setComponentID(id);
    slider.setRange(0.0, maximum, 1.0);
    slider.setSliderStyle(juce::Slider::IncDecButtons);
    slider.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 50, 20);
    slider.setMouseClickGrabsKeyboardFocus(false);
    slider.addListener(this);
    addAndMakeVisible(slider);
}

// The ID is a stem: "lineColour" gives "lineColourSwatch" and "lineColourButton", while the
// caption uses the name as its ID.
void NorlaAnnotMainComp::SetUpRow(ColourRow& row, const char* name, const wchar_t* caption, const char* id)
{
    SetUpLabel(row.caption, name, caption);
    row.swatch.setComponentID(std::string(id) + "Swatch");
    row.button.setButtonText("...");
    row.button.setComponentID(std::string(id) + "Button");
    row.button.setMouseClickGrabsKeyboardFocus(false);
    row.button.addListener(this);
    addAndMakeVisible(row.swatch);
    addAndMakeVisible(row.button);
}

// Null and repeated listeners are ignored, so each hears a change once. Only the pointer is
// stored; the listener stays the caller's and must remain valid while the panel can report
// changes.
void NorlaAnnotMainComp::AddListener(NorlaAnnotMainCompListener* listener)
{
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void NorlaAnnotMainComp::PostInit()
{
    ShowDefaults();
}

// Sends no notification: otherwise sliderValueChanged would report the defaults as user input and
// store them again.
void NorlaAnnotMainComp::ShowDefaults()
{
    const NorlaAnnotDefaultValues& defaults = NorlaAnnotDefaultValues::GetInstance();
    line_.Set(juce::Colour(defaults.GetLineColorPacked()));
    background_.Set(juce::Colour(defaults.GetBackgroundColorPacked()));
    text_.Set(juce::Colour(defaults.GetTextColorPacked()));
    lineWidth_.setValue(defaults.GetLineWidth(), juce::dontSendNotification);
    textSize_.setValue(defaults.GetFontSize(), juce::dontSendNotification);
}

// Keeps the bare pointers, so the shapes must live until the next call replaces them. An empty
// selection gives state 0, two or more give state 3.
void NorlaAnnotMainComp::SetShapes(const std::vector<NorlaAnnotShape*>& shapes, bool focusText)
{
    shapes_ = shapes;
    if (shapes_.size() == 1)
        ShowOneShape(*shapes_.front(), focusText);
    else
        SetEditState(shapes_.empty() ? 0 : 3);
    UpdateInfoLabels();
}

void NorlaAnnotMainComp::ShowOneShape(NorlaAnnotShape& shape, bool focusText)
{
    const NorlaAnnotColor& colour = shape.GetColor();
    line_.Set(ToColour(colour.r, colour.g, colour.b, colour.a));
    lineWidth_.setValue(shape.GetLineWidth(), juce::dontSendNotification);
    // Only a text note has text, a font size and its own two colours. For other shapes those
    // controls keep their former values but are disabled by state 2.
    if (auto* note = dynamic_cast<NorlaAnnotTextShape*>(&shape))
    {
        SetEditState(1);
        editor_.setText(juce::String(note->GetText().c_str()), false);
        textSize_.setValue(note->GetFontSize(), juce::dontSendNotification);
        const NorlaAnnotColor& back = note->GetBackgroundColor();
        const NorlaAnnotColor& fore = note->GetTextColor();
        background_.Set(ToColour(back.r, back.g, back.b, back.a));
        text_.Set(ToColour(fore.r, fore.g, fore.b, fore.a));
    }
    else
        SetEditState(2);
    // Comes after the values are filled in: state 4 locks the controls without clearing the
    // editor, so a protected note can still be read. The focus is requested only for an editable
    // shape.
    if (!CanEditAnnotation(shape))
        SetEditState(4);
    else if (focusText)
        host::RequestKeyboardFocus(editor_);
}

// The line controls apply to any shape, the other three only to notes. Swatches are left alone, so
// a colour stays visible when it cannot be changed.
void NorlaAnnotMainComp::EnableControls(bool line, bool noteOnly)
{
    line_.button.setEnabled(line);
    lineWidth_.setEnabled(line);
    background_.button.setEnabled(noteOnly);
    text_.button.setEnabled(noteOnly);
    textSize_.setEnabled(noteOnly);
}

// Has to run before values are shown that it would overwrite: states 0 and 2 clear the editor, and
// state 0 also resets the controls to the defaults.
void NorlaAnnotMainComp::SetEditState(int state)
{
    editState_ = state;
    switch (state)
    {
    case 1:
        editor_.setReadOnly(false);
        EnableControls(true, true);
        defaultsMode_ = false;
        break;
    case 2:
        editor_.setReadOnly(true);
        editor_.clear();
        EnableControls(true, false);
        defaultsMode_ = false;
        break;
    case 3:
    case 4:
        editor_.setReadOnly(true);
        EnableControls(false, false);
        break;
    // Any unknown number is treated as 0. The editor is locked because there is no note to write
    // in, but the other controls stay enabled, as they now edit the defaults.
    default:
        editState_ = 0;
        editor_.setReadOnly(true);
        editor_.clear();
        EnableControls(true, true);
        ShowDefaults();
        defaultsMode_ = true;
        break;
    }
}

void NorlaAnnotMainComp::UpdateInfoLabels()
{
    const juce::String by = Translated(L"Created by"), on = Translated(L"Creation"),
                       mod = Translated(L"Modification");
    // Author and times belong to a single shape; for none or several only the captions remain, so
    // nothing of an earlier selection is left standing.
    if (shapes_.size() != 1)
    {
        author_.setText(by + ":", juce::dontSendNotification);
        created_.setText(on + ":", juce::dontSendNotification);
        modified_.setText(mod + ":", juce::dontSendNotification);
        return;
    }
    const NorlaAnnotShape& shape = *shapes_.front();
    author_.setText(by + ": " + juce::String(shape.GetAuthorName().c_str()), juce::dontSendNotification);
    created_.setText(on + ": " + TimeText(shape.GetCreated()), juce::dontSendNotification);
    modified_.setText(mod + ": " + TimeText(shape.GetModified()), juce::dontSendNotification);
}

void NorlaAnnotMainComp::resized()
{
    const int w = getWidth(), h = getHeight();
    author_.setBounds(10, 10, w - 20, 15);
    created_.setBounds(10, 25, w - 20, 15);
    modified_.setBounds(10, 40, w - 20, 15);
    // Under the editor, cells of a caption over its control in rows of three; narrower (docked)
    // rows of two, the background colour in a third row, so that every control stays in view.
    const bool narrow = w < kThreeCellWidth;
    const int rows = narrow ? 3 : 2;
    // The editor starts at 60 and ends 10 above the first row of cells: 60 + (h - 70 - rows) = h -
    // 10 - rows, with rows as their total height. It keeps at least one cell height in a low
    // panel.
    editor_.setBounds(10, 60, w - 20, std::max(kCellHeight, h - 70 - kCellHeight * rows));
    // Rows are counted from the bottom edge: with two rows, row 0 starts two cell heights above it
    // and row 1 one, so the cells follow the bottom when the panel is resized.
    const auto cellAt = [&](int column, int row)
    { return juce::Point<int>(10 + kCellWidth * column, h - kCellHeight * (rows - row)); };
    const auto placeSlider = [](juce::Label& caption, juce::Slider& slider, juce::Point<int> at)
    {
        caption.setBounds(at.x, at.y, 120, 15);
        slider.setBounds(at.x, at.y + 20, 100, 20);
    };
    const auto placeColour = [](ColourRow& row, juce::Point<int> at)
    {
        row.caption.setBounds(at.x, at.y, 120, 15);
        row.swatch.setBounds(at.x, at.y + 20, 20, 20);
        row.button.setBounds(at.x + 25, at.y + 20, 50, 20);
    };
    placeSlider(lineWidthCaption_, lineWidth_, cellAt(0, 0));
    placeColour(line_, cellAt(1, 0));
    placeSlider(textSizeCaption_, textSize_, cellAt(0, 1));
    placeColour(text_, cellAt(1, 1));
    placeColour(background_, narrow ? cellAt(0, 2) : cellAt(2, 0));
    // The same style as in SetUpSlider; a change of the box has to be made in both places.
    for (juce::Slider* slider : {&lineWidth_, &textSize_})
        slider->setTextBoxStyle(juce::Slider::TextBoxLeft, false, 50, 20);
}

void NorlaAnnotMainComp::textEditorTextChanged(juce::TextEditor& editor)
{
    // The wide pointer belongs to the temporary string and is gone after this statement, so the
    // text is copied at once. Listeners get the whole text on each change.
    const std::wstring text = editor.getText().toWideCharPointer();
    Tell([&](NorlaAnnotMainCompListener& l) { l.TextChanged(text); });
}

// Listeners are told in every state; the defaults are written only while no shape is selected.
void NorlaAnnotMainComp::sliderValueChanged(juce::Slider* slider)
{
    const double value = slider->getValue();
    if (slider == &lineWidth_)
    {
        Tell([&](NorlaAnnotMainCompListener& l) { l.LineWidthChanged(value); });
        if (defaultsMode_)
            NorlaAnnotDefaultValues::GetInstance().SetLineWidth(value, true);
    }
    else if (slider == &textSize_)
    {
        Tell([&](NorlaAnnotMainCompListener& l) { l.TextSizeChanged(value); });
        if (defaultsMode_)
            NorlaAnnotDefaultValues::GetInstance().SetFontSize(value, true);
    }
}

void NorlaAnnotMainComp::buttonClicked(juce::Button* button)
{
    // One listener serves all three buttons, so the row is found by the button's address.
    for (ColourRow* row : {&line_, &background_, &text_})
        if (button == &row->button)
            ChooseColour(*row);
}

void NorlaAnnotMainComp::ChooseColour(ColourRow& row)
{
    NorlaColourSelectorDialog dialog(row.colour);
    // Any other result leaves the row, the listeners and the defaults untouched.
    if (runDialog_(dialog) != NorlaColourSelectorDialog::kChosen)
        return;
    row.Set(juce::Colour(dialog.GetColour()));
    // A copy, because a listener may select shapes anew and so reset the row; the defaults still
    // get the chosen colour.
    const juce::Colour colour = row.colour;
    NorlaAnnotDefaultValues& defaults = NorlaAnnotDefaultValues::GetInstance();
    if (&row == &line_)
    {
        Tell([&](NorlaAnnotMainCompListener& l) { l.LineColourChanged(colour); });
        // Stored as packed ARGB, the form ShowDefaults reads back: opaque red is 0xFFFF0000.
        if (defaultsMode_)
            defaults.SetLineColor(colour.getARGB(), true);
    }
    else if (&row == &background_)
    {
        Tell([&](NorlaAnnotMainCompListener& l) { l.BackgroundColourChanged(colour); });
        if (defaultsMode_)
            defaults.SetBackgroundColor(colour.getARGB(), true);
    }
    else
    {
        Tell([&](NorlaAnnotMainCompListener& l) { l.TextColourChanged(colour); });
        if (defaultsMode_)
            defaults.SetTextColor(colour.getARGB(), true);
    }
}
