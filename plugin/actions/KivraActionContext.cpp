/*
 * Takes the snapshot on which menu states are decided and answers the compound questions the rules
 * ask of it. Read fills in the login mode, the connection and the front document; the check-in,
 * undo and creation tests combine these with EI sets and privileges, which they query at the time
 * of the call.
 */
#include "plugin/actions/KivraActionContext.h"

#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "plugin/PluginLoginData.h"
#include "session/api/ITarvoServerNotices.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/session/TarvoPrivileges.h"

#include "host/kernel/Session.h"

#include <set>

bool IsDisconnected()
{
    // Without the notice interface the user counts as connected.
    auto* notice = QuerySessionInterface<ITarvoKillUserNotice>(tarvo::session::kKillUserNoticeIID);
    return notice != nullptr && notice->IsDisconnected();
}

bool IsTextToolActive()
{
    auto* session = host::GetExecutionContextSession();
    return session != nullptr && session->GetApplication().GetActiveTool() == host::kTextToolClass;
}

KivraActionContext KivraActionContext::Read()
{
    KivraActionContext context;
    context.disconnected = IsDisconnected();
    context.local = PluginLoginData::IsLocalLogin();
    auto* session = host::GetExecutionContextSession();
    if (host::Document* front = session != nullptr ? session->GetApplication().GetFrontDocument() : nullptr)
    {
        // The document has to be in place before its kind and read-only flag are read; without a
        // front document they stay 0 and false.
        context.document.emplace(front, host::Database::kRootUID);
        context.kind = context.document->GetDocKind();
        context.readOnly = context.document->IsReadOnly();
    }
    return context;
}

bool KivraActionContext::HasLayoutSet() const
{
    // The set is filled afresh on each call and only its being empty or not counts; without a
    // document it stays empty.
    std::set<int32_t> ids;
    if (document)
        document->GetCheckedOutEIIds(ids);
    return !ids.empty();
}

bool KivraActionContext::HasContentSet() const
{
    std::set<int32_t> ids;
    if (document)
        document->GetEditedEIIds(ids);
    return !ids.empty();
}

bool KivraActionContext::LayoutCheckInPossible() const
{
    return kind == kKivraDocLayout && HasLayoutSet();
}

bool KivraActionContext::ContentCheckInPossible() const
{
    return kind == kKivraDocLayout && HasContentSet();
}

bool KivraActionContext::FullCheckInPossible() const
{
    return kind == kKivraDocLayout && HasLayoutSet() && HasContentSet();
}

bool KivraActionContext::UndoPossible() const
{
    // A check-in test has to pass first: it needs a non-empty EI set, which only a present
    // document can give, so the document may be dereferenced after it.
    return (LayoutCheckInPossible() || ContentCheckInPossible()) && document->GetVersion() != 0 && !readOnly;
}

bool KivraActionContext::EntityCreationPossible() const
{
    // The kind test must stay in front, since the privilege query dereferences the document.
    return kind == kKivraDocLayout &&
           TarvoPrivileges::Instance().HasPrivilege(52, document->GetCEId(), document->GetDocDataValue2()) &&
           (HasLayoutSet() || HasContentSet());
}

bool KivraActionContext::Holds(int32_t privilege) const
{
    return TarvoPrivileges::Instance().HasPrivilege(privilege, 0, 0);
}
