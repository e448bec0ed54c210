// The plug-in's palette views, one per palette of the resource file; each makes its palette's
// panel.

#include "plugin/NorlaFactoryList.h"
#include "plugin/PluginLoginData.h"
#include "plugin/views/JuceView.h"
#include "plugin/views/TarvoContentPalette.h"
#include "plugin/views/TarvoDAMPanel.h"
#include "plugin/views/TarvoObjectPropertyPalette.h"
#include "plugin/views/TarvoTemplateBoxPalette.h"
#include "plugin/views/TarvoToolInfoPalette.h"

// The content palette: made anew with each view; it stays disabled in local mode.
class NorlaContentView : public JuceView
{
public:
    using JuceView::JuceView;

protected:
    std::unique_ptr<JuceIDPanel> CreateComponent() override
    {
        return std::make_unique<TarvoContentPalette>();
    }
};

class TarvoTemplateBoxView : public JuceView
{
public:
    using JuceView::JuceView;

protected:
    std::unique_ptr<JuceIDPanel> CreateComponent() override
    {
        return std::make_unique<TarvoTemplateBoxPalette>();
    }
};

class TarvoToolInfoView : public JuceView
{
public:
    using JuceView::JuceView;

protected:
    std::unique_ptr<JuceIDPanel> CreateComponent() override
    {
        return std::make_unique<TarvoToolInfoPalette>();
    }
};

// The object properties need the server: in local mode the palette stays empty.
class TarvoObjectPropertyView : public JuceView
{
public:
    using JuceView::JuceView;

protected:
    std::unique_ptr<JuceIDPanel> CreateComponent() override
    {
        if (PluginLoginData::IsLocalLogin())
            return nullptr;
        return std::make_unique<TarvoObjectPropertyPalette>();
    }
};

// The asset browser in its palette.
class TarvoDAMView : public JuceView
{
public:
    using JuceView::JuceView;

protected:
    std::unique_ptr<JuceIDPanel> CreateComponent() override { return std::make_unique<TarvoDAMPanel>(); }
};

NORLA_REGISTER_IMPLEMENTATION(NorlaContentView, 0x186246)
NORLA_REGISTER_IMPLEMENTATION(TarvoDAMView, 0x18624C)
NORLA_REGISTER_IMPLEMENTATION(TarvoObjectPropertyView, 0x186282)
NORLA_REGISTER_IMPLEMENTATION(TarvoTemplateBoxView, 0x186284)
NORLA_REGISTER_IMPLEMENTATION(TarvoToolInfoView, 0x186285)
