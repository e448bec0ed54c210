/*
 * Implements the editors of the query parameters and the conversion between the text sent to the
 * server, the text shown and the value in the control. Each CreateEditor builds a control from the
 * current value and registers a listener that writes changes straight back into the parameter. For
 * most kinds it also calls that handler once by hand, so the parameter holds what the control
 * shows even if the user touches nothing. SetValue is the other way in, used for preset texts, and
 * the kinds differ in how they treat a text they cannot read.
 */
#include "ui/queries/TarvoQueryParameter.h"

#include "common/DateUtils.h"
#include "common/MessageCatalog.h"
#include "common/TextConversions.h"
#include "common/ui/TarvoBasicWidgets.h"
#include "common/ui/TarvoColourId.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <optional>

namespace
{
// Whole texts only, in the "C" locale.
template <class T>
std::optional<T> Parse(const std::wstring& text)
{
    // The conversions throw on text they cannot read; callers get an empty optional instead and
    // choose their own fallback.
    try
    {
        if constexpr (std::is_same_v<T, int32_t>)
            return WideToInt(text, "C");
        else
            return LexicalCastWideToLong(text, "C");
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

std::optional<double> ParseDouble(const std::wstring& text)
{
    if (text.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    // The number must reach the end of the text: "2.5" is accepted, "2.5x" stops at the "x" and is
    // refused. Unlike Parse, wcstod follows the global C locale for the decimal sign.
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

juce::String Juce(const std::wstring& text)
{
    return juce::String(text.c_str());
}
} // namespace

// String.

juce::Component* TarvoQueryParameterString::CreateEditor()
{
    auto* editor = new TarvoTextEditor(juce::String());
    editor->setText(Juce(value_), juce::sendNotification);
    // Added after the starting text is set, so filling the field is not reported as an edit.
    editor->addListener(this);
    return editor;
}

void TarvoQueryParameterString::textEditorTextChanged(juce::TextEditor& editor)
{
    value_ = editor.getText().toWideCharPointer();
}

// Integer and Double.

void TarvoQueryParameterNumber::InternalSliderWrapper::resized()
{
    // Set again on each resize, before the base class lays out its parts with it. A width of 180
    // gives a text box of 130, leaving 50 for the buttons; at 50 or less the box gets 0.
    setTextBoxStyle(juce::Slider::TextBoxLeft, false, getWidth() > 50 ? getWidth() - 50 : 0, 24);
    juce::Slider::resized();
}

juce::Component* TarvoQueryParameterNumber::CreateEditor()
{
    auto* slider = new InternalSliderWrapper(juce::String());
    slider->setSliderStyle(juce::Slider::IncDecButtons);
    // The range comes before the value, because the slider fits a value into the range it has at
    // that moment.
    slider->setRange(minimum_, maximum_, interval_);
    slider->addListener(this);
    slider->setValue(value_, juce::dontSendNotification);
    // setValue was silent, so the fitted value is copied back here. With a range from 1 to 10 and
    // value_ still 0, the slider shows 1 and value_ becomes 1.
    sliderValueChanged(slider);
    return slider;
}

void TarvoQueryParameterNumber::sliderValueChanged(juce::Slider* slider)
{
    value_ = slider->getValue();
    valueText_ = Format(value_);
}

void TarvoQueryParameterNumber::SetValue(const std::wstring& text)
{
    // The text is kept as given, so a preset "3" stays "3" until a slider rewrites it through
    // Format. An unreadable text leaves value_ at its former number.
    valueText_ = text;
    if (const auto value = ParseDouble(text))
        value_ = *value;
}

std::wstring TarvoQueryParameterInteger::Format(double value) const
{
    // Does not round to a whole number; whether values are whole depends on the interval given to
    // the constructor.
    return fmt::format(L"{:.6f}", value);
}

std::wstring TarvoQueryParameterDouble::Format(double value) const
{
    // Rounds to two decimals: 3.14159 becomes "3.14".
    return fmt::format(L"{:.02f}", value);
}

// Choice.

juce::Component* TarvoQueryParameterChoice::CreateEditor()
{
    auto* box = new TarvoComboBox(juce::String());
    box->AddPendingItem(" ", kNoChoiceId);
    // A combo box refuses the id 0, so that choice travels as the largest id.
    for (const auto& [id, text] : choices_)
        box->AddPendingItem(Juce(text), id == 0 ? 2147483647 : id);
    box->CommitItems(true);
    box->addListener(this);
    if (selectedId_ != kNoChoiceId)
    {
        // The box holds no id 0, so a selected id of 0 shows no entry.
        box->setSelectedId(selectedId_, juce::dontSendNotification);
        // Called by hand because the selection was set without notification. With kNoChoiceId this
        // block is skipped and valueText_ keeps its former text.
        comboBoxChanged(box);
    }
    return box;
}

void TarvoQueryParameterChoice::comboBoxChanged(juce::ComboBox* box)
{
    // Undoes the id swap made in CreateEditor, so 2147483647 is stored as 0. The blank entry
    // arrives as kNoChoiceId and is written out as "-2147483648".
    int id = box->getSelectedId();
    if (id == 2147483647)
        id = 0;
    selectedId_ = id;
    valueText_ = IntToWide(id, "C");
}

const std::wstring& TarvoQueryParameterChoice::GetDisplayText() const
{
    // An id without an entry, such as kNoChoiceId, gives the base class's empty text.
    const auto found = choices_.find(selectedId_);
    return found != choices_.end() ? found->second : TarvoQueryParameter::GetDisplayText();
}

void TarvoQueryParameterChoice::SetValue(const std::wstring& text)
{
    // An unreadable text changes neither field, so id and text stay in step. The id is not checked
    // against choices_.
    if (const auto id = Parse<int32_t>(text))
    {
        selectedId_ = *id;
        valueText_ = text;
    }
}

// Date.

juce::Component* TarvoQueryParameterDate::CreateEditor()
{
    auto* field = new NorlaJuceDateComponent();
    field->setWantsKeyboardFocus(true);
    field->AddListener(this);
    // Without a preset the field starts at the current time, which DateChanged below turns into
    // today's midnight.
    if (valueText_.empty())
        SetValue(fmt::format(L"{:d}", GetCurrentTimeSeconds()));
    if (const auto seconds = Parse<int64_t>(valueText_))
    {
        // The parameter counts in seconds and the field in milliseconds: 86400 becomes 86400000.
        field->SetDate(*seconds * 1000);
        DateChanged(*field);
    }
    return field;
}

void TarvoQueryParameterDate::DateChanged(NorlaJuceDateComponent& field)
{
    const time_t time = static_cast<time_t>(field.GetDate() / 1000);
    tm local{};
    localtime_r(&time, &local);
    // tm counts months from 0 and years from 1900: day 4, month 2, year 124 gives "04/03/2024".
    displayText_ =
        fmt::format(L"{:02d}/{:02d}/{:04d}", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    // Any time of the day chosen becomes that day's local midnight.
    valueText_ = fmt::format(L"{:d}", static_cast<int64_t>(ParseDateToTime(WideToUtf8(displayText_), false)));
}

void TarvoQueryParameterDate::SetValue(const std::wstring& text)
{
    valueText_ = text;
    // Keeps the exact second; the move to midnight happens in DateChanged. An unreadable text
    // leaves the former display text.
    if (const auto seconds = Parse<int64_t>(text))
        displayText_ = FormatTime(static_cast<time_t>(*seconds), L"%d/%m/%Y");
}

// Bool.

TarvoQueryParameterBool::TarvoQueryParameterBool(std::wstring name, bool visible)
    : TarvoQueryParameter(5, std::move(name), visible), displayText_(TranslateText(L"no"))
{
}

juce::Component* TarvoQueryParameterBool::CreateEditor()
{
    auto* toggle = new juce::ToggleButton(juce::String());
    toggle->addListener(this);
    // An empty or unreadable text counts as off.
    const auto number = Parse<int32_t>(valueText_);
    toggle->setToggleState(number && *number != 0, juce::dontSendNotification);
    buttonClicked(toggle);
    return toggle;
}

void TarvoQueryParameterBool::buttonClicked(juce::Button* button)
{
    SetOn(button->getToggleState());
}

// SetOn replaces the text with "1" or "0": "5" becomes "1", and "abc" becomes "0".
void TarvoQueryParameterBool::SetValue(const std::wstring& text)
{
    valueText_ = text;
    const auto number = Parse<int32_t>(text);
    SetOn(number && *number != 0);
}

void TarvoQueryParameterBool::SetOn(bool on)
{
    valueText_ = on ? L"1" : L"0";
    displayText_ = TranslateText(on ? L"yes" : L"no");
}

// Colour.

juce::Component* TarvoQueryParameterColour::CreateEditor()
{
    // No readable value means 0, black. For 16744448 (0xFF8000) the shifts give red 255, green 128
    // and blue 0.
    const int32_t value = Parse<int32_t>(valueText_).value_or(0);
    auto* swatch =
        new ColourPropertyComponent(*this, juce::Colour(static_cast<juce::uint8>((value >> 16) & 0xFF),
                                                        static_cast<juce::uint8>((value >> 8) & 0xFF),
                                                        static_cast<juce::uint8>(value & 0xFF)));
    // Writes the starting colour back, so an untouched swatch still leaves a value to send.
    SetColourValue(value);
    return swatch;
}

void TarvoQueryParameterColour::SetColourValue(int32_t value)
{
    SetValue(fmt::format(L"{:d}", value));
}

void TarvoQueryParameterColour::SetValue(const std::wstring& text)
{
    valueText_ = text;
    // The mask keeps the low 24 bits, padded to six digits: 255 shows as "0000FF". An unreadable
    // text leaves the former display text.
    if (const auto value = Parse<int32_t>(text))
        displayText_ = fmt::format(L"{:06X}", static_cast<uint32_t>(*value) & 0xFFFFFFu);
}

void TarvoQueryParameterColour::ColourPropertyComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(TarvoColourId::WidgetBackground));
    // The colour is laid over both checker colours, so the pattern shows through only where the
    // colour is partly transparent.
    g.fillCheckerBoard(getLocalBounds().reduced(2).toFloat(), 10.0f, 10.0f,
                       findColour(TarvoColourId::SwatchCheckerDark).overlaidWith(colour_),
                       findColour(TarvoColourId::SwatchCheckerLight).overlaidWith(colour_));
    // Full contrast against the blended colour keeps the digits readable on light and dark
    // swatches.
    g.setColour(
        findColour(juce::ResizableWindow::backgroundColourId).overlaidWith(colour_).contrasting(1.0f));
    g.setFont(juce::Font(static_cast<float>(getHeight()) * 0.6f, juce::Font::bold));
    g.drawFittedText(colour_.toDisplayString(false).toUpperCase(),
                     juce::Rectangle<int>(2, 1, getWidth() - 4, getHeight() - 1),
                     juce::Justification::centred, 1);
}

void TarvoQueryParameterColour::ColourPropertyComponent::mouseDown(const juce::MouseEvent&)
{
    auto selector = std::make_unique<TarvoColourSelector>();
    selector->SetCurrentColour(colour_, juce::dontSendNotification);
    selector->setSize(300, 400);
    selector->AddListener(this);
    // The call-out box takes over the selector and deletes itself when closed, so only a weak
    // pointer is kept. With no parent component, the area is given in screen coordinates.
    callOut_ = &juce::CallOutBox::launchAsynchronously(std::move(selector), getScreenBounds(), nullptr);
}

void TarvoQueryParameterColour::ColourPropertyComponent::ColourSelected(juce::Colour colour)
{
    if (callOut_ != nullptr)
        callOut_->dismiss();
    colour_ = colour;
    // Dropping the alpha byte turns 0xFF112233 into 0x112233; with it, the signed number would be
    // negative.
    owner_.SetColourValue(static_cast<int32_t>(colour.getARGB() & 0xFFFFFFu));
    repaint();
}

void TarvoQueryParameterColour::ColourPropertyComponent::SelectionCancelled()
{
    // The colour and the owner's value stay as they were. The pointer is null if the box has
    // already gone.
    if (callOut_ != nullptr)
        callOut_->dismiss();
}
