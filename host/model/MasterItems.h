#pragma once
// Master items overridden on a page: the page gets a copy of the master item where it showed
// it, which the user may then change, and the master item no longer shows on that page.

#include "host/model/Document.h"

namespace host
{
class TARVO_HOST_API MasterItems
{
public:
    // The copy on the page's spread. Throws HostError when the page shows no such master item
    // (no master applied, an item of another master, one already overridden there).
    static UID Override(Document& doc, UID page, UID masterItem);
    static bool IsOverridden(const Document& doc, UID page, UID masterItem);
};
} // namespace host
