#pragma once
// Small guards over the host: the layout utilities' batch state, the document's undo level,
// and the document of a reference.

#include "commonVrell/handles/VrellObject.h"

// Keeps the layout utilities in their batch state for its lifetime.
class LayoutUtilsGuard
{
public:
    LayoutUtilsGuard();
    ~LayoutUtilsGuard();
    LayoutUtilsGuard(const LayoutUtilsGuard&) = delete;
    LayoutUtilsGuard& operator=(const LayoutUtilsGuard&) = delete;
    static int Depth();
};

// The document's undo level, and going back to a recorded one.
int GetWorkspaceIntValue(const host::UIDRef& document);
void RevertToWorkspaceLevel(const host::UIDRef& document, int recordedLevel);

// The document of a reference; null when none.
host::Document* DocumentOf(const host::UIDRef& ref);
