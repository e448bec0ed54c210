#pragma once
// A plug-in's suppressed-UI provider: before the host shows a widget, a menu item or runs an
// action it asks whether the plug-in suppresses it (true = suppress). Of each pair of queries
// the first disables and the second hides. The session holds the provider under
// kSuppressedUIIID (bound from the plug-in's resource file).

#include "host/kernel/HostObject.h"

#include <string>

namespace host
{
inline constexpr InterfaceID kSuppressedUIIID = 0x3D01;
using WidgetID = uint32_t;

class TARVO_HOST_API ISuppressedUI : public IPMUnknown
{
public:
    // The widget and the ID of its nearest enclosing panel (0 for none).
    virtual bool IsWidgetDisabled(WidgetID widget, WidgetID panel) = 0;
    virtual bool IsWidgetHidden(WidgetID widget, WidgetID panel) = 0;
    virtual bool IsDragDropDisabled(WidgetID widget, WidgetID panel) = 0;
    virtual bool IsActionDisabled(ActionID action) = 0;
    virtual bool IsActionHidden(ActionID action) = 0;
    virtual bool IsMenuDisabled(const std::wstring& path) = 0;
    virtual bool IsMenuHidden(const std::wstring& path) = 0;
    virtual bool IsPlatformDialogControlHidden(const std::wstring& control) = 0;
    virtual void Reset() = 0;
};
} // namespace host
