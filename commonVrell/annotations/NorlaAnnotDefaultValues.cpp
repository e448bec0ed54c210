/*
 * Keeps the style for new annotations in memory and moves it to and from the session's display
 * settings. A setter changes its field first and then, if asked to save, passes the whole object
 * to the back end, which sends all five values in one command. Loading runs the other way through
 * the same setters, with saving turned off. Colours go to the session as doubles; the packed form
 * is kept in step on this side.
 */
#include "commonVrell/annotations/NorlaAnnotDefaultValues.h"

#include "session/api/ITarvoDisplaySettings.h"
#include "session/api/SessionInterfaceIDs.h"

#include "host/kernel/Session.h"
#include "host/kernel/Workspace.h"

namespace
{
// 1.0 gives 255 and 0.5 gives 127, as 127.5 is cut. Values outside 0 to 1 wrap instead of being
// clamped: 1.01 gives 257, which becomes 1. The signed step in between is needed because
// converting a negative double straight to an unsigned type is undefined.
uint32_t Component(double value)
{
    // Truncated towards zero, taken modulo 256.
    return static_cast<uint32_t>(static_cast<int64_t>(value * 255.0)) & 0xFFu;
}

// Null without a current session; both Load and Save below test for it.
ITarvoDisplaySettings* Settings()
{
    auto* session = host::GetExecutionContextSession();
    return session != nullptr
               ? session->GetWorkspace().Query<ITarvoDisplaySettings>(tarvo::session::kDisplayDefaultsIID)
               : nullptr;
}
} // namespace

NorlaAnnotDefaultValues& NorlaAnnotDefaultValues::GetInstance()
{
    static NorlaAnnotDefaultValues instance(std::make_unique<NorlaAnnotDefaultValuesInDesignImpl>());
    // A second static makes the load happen once, after the instance is built. The load must not
    // call GetInstance(), which would re-enter this initialisation; the back end works on the
    // reference it is given.
    static const bool loaded = (instance.Load(), true);
    (void)loaded;
    return instance;
}

// Takes ownership of the back end. It may be null, in which case Load and Save do nothing and the
// values live only in memory.
NorlaAnnotDefaultValues::NorlaAnnotDefaultValues(std::unique_ptr<NorlaAnnotDefaultValuesImplement> backEnd)
    : backEnd_(std::move(backEnd))
{
}

// Alpha goes in the top byte, then red, green and blue: opaque red packs to 0xFFFF0000.
uint32_t NorlaAnnotDefaultValues::Pack(const NorlaAnnotColor& c)
{
    return (Component(c.a) << 24) | (Component(c.r) << 16) | (Component(c.g) << 8) | Component(c.b);
}

// The result is in the order red, green, blue, alpha, although alpha is the top byte: 0xFF336699
// gives 0.2, 0.4, 0.6 and 1.0.
NorlaAnnotColor NorlaAnnotDefaultValues::Unpack(uint32_t argb)
{
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
            ((argb >> 24) & 0xFF) / 255.0};
}

// The form that was given is kept exactly and the other is derived from it. Both must change
// together, since the getters return either one without converting.
void NorlaAnnotDefaultValues::Colour::Set(uint32_t argb)
{
    packed = argb;
    colour = Unpack(argb);
}

// Packing loses precision: 0.5 packs to 0x7F, which would unpack to about 0.498, so the doubles
// are kept as given.
void NorlaAnnotDefaultValues::Colour::Set(const NorlaAnnotColor& c)
{
    colour = c;
    packed = Pack(c);
}

// Must run after the field is changed, because the back end reads the values back from this
// object.
void NorlaAnnotDefaultValues::Saved(bool save)
{
    if (save)
        Save();
}

void NorlaAnnotDefaultValues::SetLineWidth(double width, bool save)
{
    lineWidth_ = width;
    Saved(save);
}

void NorlaAnnotDefaultValues::SetFontSize(double size, bool save)
{
    fontSize_ = size;
    Saved(save);
}

// The two overloads of each colour setter share SetColour, where the argument type selects the
// matching Colour::Set.
void NorlaAnnotDefaultValues::SetLineColor(uint32_t argb, bool save)
{
    SetColour(line_, argb, save);
}

void NorlaAnnotDefaultValues::SetLineColor(const NorlaAnnotColor& colour, bool save)
{
    SetColour(line_, colour, save);
}

void NorlaAnnotDefaultValues::SetBackgroundColor(uint32_t argb, bool save)
{
    SetColour(background_, argb, save);
}

void NorlaAnnotDefaultValues::SetBackgroundColor(const NorlaAnnotColor& colour, bool save)
{
    SetColour(background_, colour, save);
}

void NorlaAnnotDefaultValues::SetTextColor(uint32_t argb, bool save)
{
    SetColour(text_, argb, save);
}

void NorlaAnnotDefaultValues::SetTextColor(const NorlaAnnotColor& colour, bool save)
{
    SetColour(text_, colour, save);
}

void NorlaAnnotDefaultValues::Load()
{
    if (backEnd_)
        backEnd_->Load(*this);
}

void NorlaAnnotDefaultValues::Save()
{
    if (backEnd_)
        backEnd_->Save(*this);
}

// Gives up quietly if the settings, the command or its data cannot be had; the new values then
// still apply in memory but are not handed to the session.
void NorlaAnnotDefaultValuesInDesignImpl::Save(NorlaAnnotDefaultValues& values)
{
    ITarvoDisplaySettings* settings = Settings();
    if (settings == nullptr)
        return;
    const auto command = settings->CreateCommand(tarvo::session::kSaveAnnotDefaultsCmd);
    if (command == nullptr)
        return;
    ITarvoAnnotDefaultsData* data = command->QueryAnnotDefaultsData(tarvo::session::kDisplayDefaultsIID);
    if (data == nullptr)
        return;
    const NorlaAnnotColor& line = values.GetLineColor();
    const NorlaAnnotColor& background = values.GetBackgroundColor();
    const NorlaAnnotColor& text = values.GetTextColor();
    data->SetLineWidth(values.GetLineWidth());
    data->SetFontSize(values.GetFontSize());
    data->SetLineColor(line.r, line.g, line.b, line.a);
    data->SetBackgroundColor(background.r, background.g, background.b, background.a);
    data->SetTextColor(text.r, text.g, text.b, text.a);
    // Processing comes last, once the command's data holds all five values.
    command->Process();
}

// Each setter is called with saving off. A save after the first one would write the font size and
// colours still at their built-in defaults over the kept ones. Without settings the object stays
// as it was, which on first use means width 1, size 12, black line and text and a white
// background.
void NorlaAnnotDefaultValuesInDesignImpl::Load(NorlaAnnotDefaultValues& values)
{
    const ITarvoDisplaySettings* settings = Settings();
    if (settings == nullptr)
        return;
    // One variable serves the three colours in turn: each getter fills it, and the setter copies
    // it and derives the packed form before the next getter runs.
    NorlaAnnotColor c;
    values.SetLineWidth(settings->GetLineWidth(), false);
    values.SetFontSize(settings->GetFontSize(), false);
    settings->GetLineColor(c.r, c.g, c.b, c.a);
    values.SetLineColor(c, false);
    settings->GetBackgroundColor(c.r, c.g, c.b, c.a);
    values.SetBackgroundColor(c, false);
    settings->GetTextColor(c.r, c.g, c.b, c.a);
    values.SetTextColor(c, false);
}
