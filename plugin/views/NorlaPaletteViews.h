#pragma once
// The plug-in's palette views, one per palette of the resource file. Each makes its palette's
// panel; a palette whose subsystem is not built yet shows an empty JuceIDPanel.

#include "plugin/views/JuceView.h"

#include <string>

// The component ID of a palette's panel, for scripts: "<palette>.panel".
std::string PalettePanelID(const char* palette);

// A view whose panel is the palette's empty stand-in until its subsystem lands.
template <const char* Palette>
class EmptyPaletteView : public JuceView
{
public:
    using JuceView::JuceView;

protected:
    std::unique_ptr<JuceIDPanel> CreateComponent() override
    {
        auto panel = std::make_unique<JuceIDPanel>();
        panel->setComponentID(PalettePanelID(Palette));
        return panel;
    }
};
