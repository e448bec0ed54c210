#pragma once
// The one look-and-feel of the plug-in's JUCE interface. On top of JUCE's fourth-generation
// look it registers the program's own colour ids (TarvoColourId) from the current scheme,
// takes its typefaces from the font files named in the client configuration, draws the sort
// arrow of table headers in the header's text colour, and gives alert buttons 24 px.
//
// With the fixed-scheme flag (as the plug-in builds it) the colours come from the host's
// interface brightness through FollowHostBrightness; without it they follow the desktop's dark
// mode with a dark and a light scheme that the configuration may override.

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>

class TarvoClientConfig;

class TarvoLookAndFeel : public juce::LookAndFeel_V4, public juce::DarkModeSettingListener
{
public:
    explicit TarvoLookAndFeel(bool fixedScheme);
    TarvoLookAndFeel(bool fixedScheme, const TarvoClientConfig& config);
    ~TarvoLookAndFeel() override;

    // Registers the colour ids from the current scheme, loads the typefaces and tells every
    // desktop window that the look changed.
    void ApplyColourScheme();

    // The typeface of the configured file for a style ("Regular", "BoldItalic", "Italic",
    // "Bold"); with fallback, else the first ".otf" file of the fonts folder in name order.
    // Null when no file could be used.
    static juce::Typeface::Ptr LoadTypeface(const std::wstring& style, bool allowFallback);
    static juce::Typeface::Ptr LoadTypeface(const TarvoClientConfig& config, const std::wstring& style,
                                            bool allowFallback);

    // On every host idle call: when the host's interface colour changed (or on the first run),
    // gives the installed look-and-feel the matching brightness scheme.
    static void FollowHostBrightness();
    // Whether FollowHostBrightness has applied a scheme yet (palette views ask).
    static bool HasAppliedHostScheme();
    // Forgets the last host colour (tests start afresh).
    static void ResetHostBrightnessFollower();

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;
    int getAlertWindowButtonHeight() override { return 24; }
    juce::Label* createComboBoxTextBox(juce::ComboBox& box) override;
    void drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                               const juce::String& columnName, int columnId, int width, int height,
                               bool isMouseOver, bool isMouseDown, int columnFlags) override;
    void darkModeSettingChanged() override;

    bool IsFixedScheme() const { return fixedScheme_; }

private:
    // A JUCE scheme plus the two title-bar colours of the configuration.
    struct DesktopScheme
    {
        ColourScheme colours;
        juce::Colour titleBarText;
        juce::Colour titleBarBackground;
    };
    static DesktopScheme ReadDesktopScheme(const TarvoClientConfig& config, bool dark);
    void RegisterColourIds();
    void LoadTypefaces();

    const TarvoClientConfig& config_;
    std::map<std::wstring, juce::Typeface::Ptr> styleTypefaces_;
    DesktopScheme darkScheme_;
    DesktopScheme lightScheme_;
    bool fixedScheme_;
};

// Tells every component on the desktop, the last first, that the look-and-feel changed.
void SendLookAndFeelChangeToDesktop();
