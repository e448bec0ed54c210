#pragma once
// Keeps what follows the user's selection up to date: the session's EI of the selection, the
// selection state the suppressed-UI rules read, and the palettes and managers that show the
// selection. The application holds it under the plug-in's observer interface; start-up attaches
// it, and from then on every selection change refreshes it. Failures are logged, never shown.

#include "host/kernel/HostObject.h"

#include "plugin/actions/SelectionState.h"

class INorlaSelectionObserver : public host::IPMUnknown
{
public:
    virtual void AutoAttach() = 0;
    virtual void AutoDetach() = 0;
};

class NorlaKivraSelectionObserver : public host::CPMUnknown<INorlaSelectionObserver>
{
public:
    using CPMUnknown::CPMUnknown;
    ~NorlaKivraSelectionObserver() override;

    void AutoAttach() override;
    void AutoDetach() override;

    static void Refresh();

private:
    int token_ = 0;
};
