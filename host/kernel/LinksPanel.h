#pragma once
// The host's Links panel as far as plug-ins see it: the links selected in it, in the order the
// panel shows them, for one open document of the application. A document that closes takes its
// selection with it.

#include "host/kernel/HostTypes.h"

#include <vector>

namespace host
{
class Application;
class Document;

class TARVO_HOST_API LinksPanel
{
public:
    // Throws HostError when the document is not open or a UID is not in it.
    static void SetSelection(Application& application, Document& document, const std::vector<UID>& links);
    // Empty (no database) when nothing is selected or its document has closed.
    static UIDList GetSelection(Application& application);
};
} // namespace host
