/*
 * Counts the live batch guards in one shared depth and measures or rewinds a document's undo
 * levels.
 */
#include "commonVrell/handles/VrellHostGuards.h"

host::Document* DocumentOf(const host::UIDRef& ref)
{
    // A database that is not a Document gives null too, not just a null database.
    return dynamic_cast<host::Document*>(ref.database);
}

namespace
{
// Two nested guards make this 2, and it is back at 0 once both have ended.
int layoutGuardDepth = 0;
}

LayoutUtilsGuard::LayoutUtilsGuard()
{
    ++layoutGuardDepth;
}

LayoutUtilsGuard::~LayoutUtilsGuard()
{
    --layoutGuardDepth;
}

int LayoutUtilsGuard::Depth()
{
    return layoutGuardDepth;
}

int GetWorkspaceIntValue(const host::UIDRef& document)
{
    host::Document* doc = DocumentOf(document);
    return doc == nullptr ? 0 : doc->CountUndoLevels();
}

void RevertToWorkspaceLevel(const host::UIDRef& document, int recordedLevel)
{
    host::Document* doc = DocumentOf(document);
    if (doc == nullptr)
        return;
    // With 7 levels now and 4 recorded, three are undone.
    const int difference = GetWorkspaceIntValue(document) - recordedLevel;
    doc->Undo(difference < 2 ? 1 : difference);
}
