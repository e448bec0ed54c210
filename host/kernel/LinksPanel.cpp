/*
 * Remembers one selection of links per application in a process-wide map. It is checked when set
 * and again when read, since the document may have changed in between.
 */
#include "host/kernel/LinksPanel.h"

#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"

#include <map>

namespace host
{
namespace
{
std::map<Application*, UIDList>& Panels()
{
    static std::map<Application*, UIDList> panels;
    return panels;
}
} // namespace

void LinksPanel::SetSelection(Application& application, Document& document, const std::vector<UID>& links)
{
    if (!application.IsOpen(&document))
        throw HostError("the Links panel shows only open documents");
    for (UID uid : links)
        if (!document.Contains(uid))
            throw HostError("UID " + std::to_string(uid) + " is not a link of the document");
    // Replaces the application's former selection, even one in another document.
    Panels()[&application] = UIDList{&document, links};
}

UIDList LinksPanel::GetSelection(Application& application)
{
    const auto found = Panels().find(&application);
    if (found == Panels().end())
        return {};
    // The selection goes with its document: closed, or no longer holding the links.
    const UIDList& selection = found->second;
    // The cast holds because SetSelection stores only Document pointers. IsOpen has to be asked
    // before the document is used, as the pointer may be out of date.
    auto* document = static_cast<Document*>(selection.database);
    if (document == nullptr || !application.IsOpen(document))
        return {};
    // One missing link empties the whole answer.
    for (UID uid : selection.uids)
        if (!document->Contains(uid))
            return {};
    return selection;
}
} // namespace host
