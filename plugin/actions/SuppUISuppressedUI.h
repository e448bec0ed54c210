#pragma once
// The plug-in's suppressed-UI provider: keeps users from editing what the content server has
// not given them. Every answer is computed afresh from the front document, the selection
// state, the login mode and the privileges; IDs not in the tables answer false at once.

#include "host/ui/SuppressedUI.h"

class SuppUISuppressedUI : public host::CPMUnknown<host::ISuppressedUI>
{
public:
    using CPMUnknown::CPMUnknown;

    bool IsWidgetDisabled(host::WidgetID widget, host::WidgetID panel) override;
    bool IsWidgetHidden(host::WidgetID widget, host::WidgetID panel) override;
    bool IsDragDropDisabled(host::WidgetID widget, host::WidgetID panel) override;
    bool IsActionDisabled(host::ActionID action) override;
    bool IsActionHidden(host::ActionID action) override;
    bool IsMenuDisabled(const std::wstring& path) override;
    bool IsMenuHidden(const std::wstring& path) override;
    bool IsPlatformDialogControlHidden(const std::wstring&) override { return false; }
    void Reset() override {}
};
