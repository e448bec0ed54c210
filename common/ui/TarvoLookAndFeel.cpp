/*
 * Supplies the program's colours, typefaces and a few drawing routines to JUCE. Colours come from
 * one of two sources: the configured dark or light scheme, chosen by the desktop's dark mode, or
 * for a fixed scheme whatever colour scheme is already set, such as the one FollowHostBrightness
 * picks from the host's panel colour. Both ways end in ApplyColourScheme, which derives the colour
 * ids, reloads the typefaces and tells the open windows. The follower's memory is shared by the
 * whole module rather than kept per object.
 */
#include "common/ui/TarvoLookAndFeel.h"

#include "common/ui/TarvoColourId.h"
#include "common/ui/TarvoHostBrightnessScheme.h"

#include "common/Folders.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "host/kernel/InterfaceColours.h"
#include "host/kernel/Session.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// One configurable colour: its key suffix and its built-in dark and light values.
struct SchemeColour
{
    // Passed to the configuration as the colour's name, so renaming one loses the value a user has
    // set under it.
    const wchar_t* name;
    // Used when the configuration has no value. The digits are alpha, red, green and blue:
    // 0xff0059d1 is opaque with no red, 0x59 of green and 0xd1 of blue.
    const wchar_t* dark;
    const wchar_t* light;
};

// The nine scheme colours in JUCE's order, then the two title-bar colours.
constexpr SchemeColour kSchemeColours[] = {
    {L"WindowBackground", L"0xff323232", L"0xfff0f0f0"},
    {L"WidgetBackground", L"0xff2a2a2a", L"0xffffffff"},
    {L"MenuBackground", L"0xff2a2a2a", L"0xffffffff"},
    {L"Outline", L"0xff525252", L"0xffbdbdbd"},
    {L"DefaultText", L"0xffffffff", L"0xff000000"},
    {L"DefaultFill", L"0xff555555", L"0xffbebebe"},
    {L"HighlightedText", L"0xffffffff", L"0xff000000"},
    {L"HighlightedFill", L"0xff0059d1", L"0xffb2d7ff"},
    {L"MenuText", L"0xffffffff", L"0xff000000"},
    {L"TitleBarText", L"0xffa2a3a3", L"0xffa2a3a3"},
    {L"TitleBarBackground", L"0xff323332", L"0xff323332"},
};
// Positions in the table above; they must move with its rows, as must the order of the first nine.
constexpr int kTitleBarText = 9;
constexpr int kTitleBarBackground = 10;

// The colours that signal or mark something keep their colour in every scheme.
struct FixedColour
{
    int id;
    juce::uint32 argb;
};
constexpr FixedColour kFixedColours[] = {
    {TarvoColourId::ErrorSign, 0x55ff5555},          {TarvoColourId::InsertionMark, 0xffff0000},
    {TarvoColourId::ProgressComplete, 0xff008000},   {TarvoColourId::ProgressIncomplete, 0xffff0000},
    {TarvoColourId::DisagreeingFlag, 0xffff0000},    {TarvoColourId::SwatchCheckerDark, 0xffdddddd},
    {TarvoColourId::SwatchCheckerLight, 0xffffffff}, {TarvoColourId::CalendarHeader, 0xff9acd32},
    {TarvoColourId::CalendarBackground, 0xfffffacd}, {TarvoColourId::CalendarDescription, 0xff808080},
    {TarvoColourId::CalendarSeparator, 0xff000000},  {TarvoColourId::CalendarButtonHalo, 0x99ffffff},
    {TarvoColourId::CalendarButtonDisc, 0xff000000}, {TarvoColourId::CalendarCellFrame, 0x66000000},
};

// Style names of the configuration and of JUCE, for the styles kept beside the regular face.
struct StyleFile
{
    // The two names differ only where JUCE puts a space: the file is looked up as "BoldItalic" and
    // the typeface stored under "Bold Italic", the style name a font reports.
    const wchar_t* configStyle;
    const wchar_t* juceStyle;
};
constexpr StyleFile kStyleFiles[] = {
    {L"BoldItalic", L"Bold Italic"}, {L"Italic", L"Italic"}, {L"Bold", L"Bold"}};

// The follower's memory: the host colour last seen and whether a scheme was applied yet.
uint32_t lastHostColour = 0;
// Needed beside the colour because 0 is also a real colour: with a black panel the first call
// would otherwise look like no change.
bool hostSchemeApplied = false;

// The host's panel colour as 0xRRGGBB from the high byte of each channel; none without a
// session or without its interface-colour interface.
std::optional<uint32_t> ReadHostColour()
{
    host::Session* session = host::GetExecutionContextSession();
    if (session == nullptr)
        return std::nullopt;
    auto* colours = session->Query<host::IInterfaceColors>(host::kInterfaceColorsIID);
    if (colours == nullptr)
        return std::nullopt;
    host::RGBColor rgb;
    colours->GetRealUIColor(host::IInterfaceColors::kPanelColour, rgb);
    // Each channel is cut to its high byte and put in its place: three channels of 0x5353 give
    // 0x535353.
    return (static_cast<uint32_t>(rgb.red >> 8) << 16) | (static_cast<uint32_t>(rgb.green >> 8) << 8) |
           static_cast<uint32_t>(rgb.blue >> 8);
}

// The first regular ".otf" file of the folder in name order (a folder listing has none).
fs::path FirstOpenTypeFile(const fs::path& folder)
{
    std::vector<fs::path> fonts;
    std::error_code error;
    // With the error argument, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, error))
    {
        std::error_code typeError;
        if (entry.is_regular_file(typeError) &&
            juce::String(Utf8ToWide(entry.path().extension().string()).c_str()).equalsIgnoreCase(".otf"))
            fonts.push_back(entry.path());
    }
    // The order of a directory listing is unspecified; sorting makes the same folder give the same
    // font each time.
    std::sort(fonts.begin(), fonts.end());
    return fonts.empty() ? fs::path() : fonts.front();
}
} // namespace

void SendLookAndFeelChangeToDesktop()
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    // Runs backwards and checks for null, since a window may close others in answer to the change
    // and leave the index past the end.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* component = desktop.getComponent(i))
            component->sendLookAndFeelChange();
}

TarvoLookAndFeel::TarvoLookAndFeel(bool fixedScheme)
    : TarvoLookAndFeel(fixedScheme, TarvoClientConfig::Instance())
{
}

// Both desktop schemes are read once, here, so a later switch of dark mode needs no new look at
// the configuration for colours. A fixed scheme does not follow the desktop and is not registered
// for its changes.
TarvoLookAndFeel::TarvoLookAndFeel(bool fixedScheme, const TarvoClientConfig& config)
    : config_(config), darkScheme_(ReadDesktopScheme(config, true)),
      lightScheme_(ReadDesktopScheme(config, false)), fixedScheme_(fixedScheme)
{
    setUsingNativeAlertWindows(true);
    ApplyColourScheme();
    if (!fixedScheme_)
        juce::Desktop::getInstance().addDarkModeSettingListener(this);
}

TarvoLookAndFeel::~TarvoLookAndFeel()
{
    // Mirrors the constructor's condition; a listener left behind would be called after its
    // deletion.
    if (!fixedScheme_)
        juce::Desktop::getInstance().removeDarkModeSettingListener(this);
    styleTypefaces_.clear();
}

TarvoLookAndFeel::DesktopScheme TarvoLookAndFeel::ReadDesktopScheme(const TarvoClientConfig& config,
                                                                    bool dark)
{
    // A value that is not a number keeps its built-in colour (the configuration sees to it).
    juce::Colour colours[std::size(kSchemeColours)];
    // The array follows the table, and the table follows the parameters of the ColourScheme
    // constructor, so the indexes below line up with both.
    for (std::size_t i = 0; i < std::size(kSchemeColours); ++i)
    {
        const SchemeColour& c = kSchemeColours[i];
        colours[i] = juce::Colour(dark ? config.GetDarkColour(c.name, c.dark)
                                       : config.GetLightColour(c.name, c.light));
    }
    return {ColourScheme(colours[0], colours[1], colours[2], colours[3], colours[4], colours[5], colours[6],
                         colours[7], colours[8]),
            colours[kTitleBarText], colours[kTitleBarBackground]};
}

// The order matters: setting a scheme makes JUCE reset its own colour ids, so the program's
// choices must follow it, and windows are told last, when colours and typefaces are both in place.
// A fixed scheme skips the first step and works from the scheme already set.
void TarvoLookAndFeel::ApplyColourScheme()
{
    if (!fixedScheme_)
    {
        const DesktopScheme& scheme =
            juce::Desktop::getInstance().isDarkModeActive() ? darkScheme_ : lightScheme_;
        setColourScheme(scheme.colours);
        setColour(TarvoColourId::TitleBarText, scheme.titleBarText);
        setColour(TarvoColourId::TitleBarBackground, scheme.titleBarBackground);
    }
    RegisterColourIds();
    LoadTypefaces();
    // At 1 fitted text is not squeezed horizontally by default; text that is too long is shortened
    // instead.
    juce::Font::setDefaultMinimumHorizontalScaleFactor(1.0f);
    SendLookAndFeelChangeToDesktop();
}

void TarvoLookAndFeel::RegisterColourIds()
{
    using UI = ColourScheme::UIColour;
    const ColourScheme& scheme = getCurrentColourScheme();
    // Relies on the ids from WindowBackground to MenuText running without a gap in JUCE's order:
    // index 7, the highlighted fill, lands on 3 + 7 = 10, HighlightedFill.
    for (int i = 0; i < ColourScheme::numColours; ++i)
        setColour(TarvoColourId::WindowBackground + i, scheme.getUIColour(static_cast<UI>(i)));
    setColour(TarvoColourId::SelectedRowFill, scheme.getUIColour(UI::highlightedFill));
    // Fully transparent, so unselected rows show the background behind them.
    setColour(TarvoColourId::OddRowFill, juce::Colour(0x00000000));
    setColour(TarvoColourId::EvenRowFill, juce::Colour(0x00000000));
    for (const FixedColour& fixed : kFixedColours)
        setColour(fixed.id, juce::Colour(fixed.argb));

    // JUCE's own ids whose scheme-derived choice does not suit the program.
    const juce::Colour widgetBackground = scheme.getUIColour(UI::widgetBackground);
    const juce::Colour defaultFill = scheme.getUIColour(UI::defaultFill);
    const juce::Colour defaultText = scheme.getUIColour(UI::defaultText);
    setColour(juce::TreeView::backgroundColourId, widgetBackground);
    setColour(juce::BooleanPropertyComponent::backgroundColourId, widgetBackground);
    setColour(juce::BooleanPropertyComponent::outlineColourId, scheme.getUIColour(UI::outline));
    setColour(juce::TextButton::buttonColourId, defaultFill);
    setColour(juce::TableHeaderComponent::backgroundColourId, defaultFill);
    setColour(juce::TableHeaderComponent::textColourId, defaultText);
    // Reads an id that JUCE has just set from the scheme, so tab bars and tabbed components share
    // one outline.
    setColour(juce::TabbedButtonBar::tabOutlineColourId, findColour(juce::TabbedComponent::outlineColourId));
    setColour(juce::TextEditor::highlightColourId, scheme.getUIColour(UI::highlightedFill));
    setColour(juce::CaretComponent::caretColourId, defaultText);
}

void TarvoLookAndFeel::LoadTypefaces()
{
    // Without a usable regular file the default typeface stays as it was.
    if (juce::Typeface::Ptr regular = LoadTypeface(config_, L"Regular", true))
        setDefaultSansSerifTypeface(regular);
    // A missing style is stored as null, which also replaces an earlier typeface;
    // getTypefaceForFont then passes that style on to JUCE.
    for (const StyleFile& style : kStyleFiles)
        styleTypefaces_[style.juceStyle] = LoadTypeface(config_, style.configStyle, false);
}

juce::Typeface::Ptr TarvoLookAndFeel::LoadTypeface(const std::wstring& style, bool allowFallback)
{
    return LoadTypeface(TarvoClientConfig::Instance(), style, allowFallback);
}

// Tries the configured file first, then, if allowed, the first OpenType file in the fonts folder,
// and answers null when neither can be read. Only the regular face uses the fallback: the folder's
// first font need not be bold or italic, so it must not stand in for those styles.
juce::Typeface::Ptr TarvoLookAndFeel::LoadTypeface(const TarvoClientConfig& config, const std::wstring& style,
                                                   bool allowFallback)
{
    const fs::path folder = GetFontsFolder();
    const std::wstring fileName = config.GetDefaultFontFile(style, L"");
    // An absolute file name replaces the folder.
    fs::path chosen = folder / fs::path(fileName);
    std::error_code error;
    if (fileName.empty() || !fs::is_regular_file(chosen, error))
        chosen = allowFallback && fs::is_directory(folder, error) ? FirstOpenTypeFile(folder) : fs::path();
    // Catches both a fallback that was not allowed and a folder without fonts, as each leaves the
    // path empty.
    if (chosen.empty() || !fs::is_regular_file(chosen, error))
        return nullptr;
    juce::MemoryBlock data;
    if (!juce::File(juce::String(Utf8ToWide(chosen.string()).c_str())).loadFileAsData(data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}

// Replaces only the styled forms of the default sans-serif font. A bold italic one is looked up as
// "Bold Italic"; named fonts, the regular style and styles without a loaded file go to the base
// class, which holds the regular typeface.
juce::Typeface::Ptr TarvoLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName() &&
        font.getTypefaceStyle() != "Regular")
    {
        const auto it = styleTypefaces_.find(font.getTypefaceStyle().toWideCharPointer());
        if (it != styleTypefaces_.end() && it->second != nullptr)
            return it->second;
    }
    return LookAndFeel_V4::getTypefaceForFont(font);
}

juce::Label* TarvoLookAndFeel::createComboBoxTextBox(juce::ComboBox&)
{
    // The combo box takes ownership of the label. The transparent outline keeps a second frame
    // from appearing inside the box during editing.
    auto* label = new juce::Label(juce::String(), juce::String());
    label->setColour(juce::Label::outlineWhenEditingColourId, juce::Colour(0x00000000));
    return label;
}

void TarvoLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                                             const juce::String& columnName, int, int width, int height,
                                             bool isMouseOver, bool isMouseDown, int columnFlags)
{
    const juce::Colour highlight = header.findColour(juce::TableHeaderComponent::highlightColourId);
    if (isMouseDown)
        g.fillAll(highlight);
    else if (isMouseOver)
        g.fillAll(highlight.withMultipliedAlpha(0.625f));

    juce::Rectangle<int> area(width, height);
    area.reduce(4, 0);
    const juce::Colour text = header.findColour(juce::TableHeaderComponent::textColourId);
    const int sorted =
        juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards;
    if ((columnFlags & sorted) != 0)
    {
        juce::Path arrow;
        const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
        // Y grows downwards, so a tip at -0.8 points up for a forward sort and one at 0.8 points
        // down for a backward sort.
        arrow.addTriangle(0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        // Taking the strip off the area also keeps the title clear of the arrow. A header 24 high
        // gives up 12 pixels, of which 8 remain inside the margin; the arrow is scaled into them
        // with its proportions kept.
        const auto square = area.removeFromRight(std::min(height / 2, area.getWidth())).reduced(2).toFloat();
        g.setColour(text);
        g.fillPath(arrow, arrow.getTransformToScaleToFit(square, true));
    }
    g.setColour(text);
    // Bold in the default font, so it goes through getTypefaceForFont and uses the configured bold
    // file if one was loaded.
    g.setFont(juce::Font(static_cast<float>(height) * 0.5f, juce::Font::bold));
    g.drawFittedText(columnName, area, juce::Justification::centredLeft, 1);
}

void TarvoLookAndFeel::darkModeSettingChanged()
{
    ApplyColourScheme();
}

// Meant to be called repeatedly: it returns early while the host colour is unchanged, so the
// typefaces and windows are refreshed only after a real change. Without a readable colour nothing
// is touched, not even the memory.
void TarvoLookAndFeel::FollowHostBrightness()
{
    std::optional<uint32_t> colour = ReadHostColour();
    if (!colour || (*colour == lastHostColour && hostSchemeApplied))
        return;
    lastHostColour = *colour;
    hostSchemeApplied = true;
    auto* lookAndFeel = dynamic_cast<TarvoLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel());
    if (lookAndFeel == nullptr)
        return;
    // Reads the colour again just before use and keeps the first reading if this one fails. The
    // memory then holds the colour really applied.
    if (std::optional<uint32_t> again = ReadHostColour())
        colour = again;
    lastHostColour = *colour;
    // Must come before ApplyColourScheme, which for a fixed scheme derives the program's ids from
    // the scheme set here.
    lookAndFeel->setColourScheme(TarvoHostBrightnessScheme::ForHostColour(*colour));
    lookAndFeel->ApplyColourScheme();
    SendLookAndFeelChangeToDesktop();
}

bool TarvoLookAndFeel::HasAppliedHostScheme()
{
    return hostSchemeApplied;
}

// Makes the next FollowHostBrightness go ahead even if the host colour is still the same.
void TarvoLookAndFeel::ResetHostBrightnessFollower()
{
    lastHostColour = 0;
    hostSchemeApplied = false;
}
