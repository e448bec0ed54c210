#pragma once
// The session plug-in's display and annotation settings (interface 0xC1A09 of the workspace):
// which of the plug-in's marks the layout view shows, and the five defaults that new annotations
// take. The draw-event handler and the text adornments read the flags each time they draw; the
// menu's display toggles change them. The defaults change only through command 0xC1A44, whose
// data interface carries the same five values, so that the session keeps them.

#include "host/kernel/HostObject.h"

#include <memory>

// The five annotation defaults: line width, font size and three colours r, g, b, a (0 to 1).
class TARVO_HOST_API ITarvoAnnotDefaultsData
{
public:
    virtual ~ITarvoAnnotDefaultsData() = default;
    virtual double GetLineWidth() const = 0;
    virtual void SetLineWidth(double width) = 0;
    virtual double GetFontSize() const = 0;
    virtual void SetFontSize(double size) = 0;
    virtual void GetLineColor(double& r, double& g, double& b, double& a) const = 0;
    virtual void SetLineColor(double r, double g, double b, double a) = 0;
    virtual void GetBackgroundColor(double& r, double& g, double& b, double& a) const = 0;
    virtual void SetBackgroundColor(double r, double g, double b, double a) = 0;
    virtual void GetTextColor(double& r, double& g, double& b, double& a) const = 0;
    virtual void SetTextColor(double r, double g, double b, double a) = 0;
};

// Which of the plug-in's marks the layout view shows.
class TARVO_HOST_API ITarvoDisplayFlags
{
public:
    virtual ~ITarvoDisplayFlags() = default;
    virtual bool ShowsPageFrames() const = 0;
    virtual void SetShowsPageFrames(bool value) = 0;
    virtual bool ShowsAnnotations() const = 0;
    virtual void SetShowsAnnotations(bool value) = 0;
    virtual bool ShowsInsertionPoints() const = 0;
    virtual void SetShowsInsertionPoints(bool value) = 0;
};

// A command of the session plug-in: its data set, then processed once.
class TARVO_HOST_API ITarvoSessionCommand : public host::IPMUnknown
{
public:
    // The command's data interface by ID (0xC1A09 for the defaults command); null otherwise.
    virtual ITarvoAnnotDefaultsData* QueryAnnotDefaultsData(host::InterfaceID iid) = 0;
    // The display command's data by ID (0xC1A09 for the three display commands); null otherwise.
    // Of its flags, the command hands over the one it is made for.
    virtual ITarvoDisplayFlags* QueryDisplayFlags(host::InterfaceID) { return nullptr; }
    // False when the command could not be carried out.
    virtual bool Process() = 0;
};

class TARVO_HOST_API ITarvoDisplaySettings : public host::IPMUnknown,
                                             public ITarvoAnnotDefaultsData,
                                             public ITarvoDisplayFlags
{
public:
    // Untagged text of layout documents is painted in the user's colour when this is exactly 1.
    virtual int32_t GetUntaggedHighlight() const = 0;
    virtual void SetUntaggedHighlight(int32_t value) = 0;

    // A new command of the session by its ID (0xC1A44 stores the annotation defaults; 0xC1A30,
    // 0xC1A3A and 0xC1A4D show or hide page frames, annotations and insertion points); null for
    // an ID the session does not know.
    virtual std::unique_ptr<ITarvoSessionCommand> CreateCommand(uint32_t commandId) = 0;
};
