/*
 * Implements the annotation tools as a common base with a settings record for each tool. Selecting
 * a tool marks the local login as pending. The select tool also installs a key handler in the
 * session's event dispatcher, and Deselect or the destructor takes it out again. Leaving that tool
 * clears the annotation selection in all open documents.
 */
#include "plugin/annotations/AnnotTools.h"

#include "commonVrell/annotations/INorlaAnnotDoc.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/views/TarvoAnnotPanel.h"

#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/Session.h"
#include "host/model/Document.h"
#include "host/ui/SessionTools.h"

NORLA_REGISTER_IMPLEMENTATION(AnnotTextTool, 0x186250)
NORLA_REGISTER_IMPLEMENTATION(AnnotSketchTool, 0x186255)
NORLA_REGISTER_IMPLEMENTATION(AnnotSelectTool, 0x186257)

namespace
{
constexpr int kWidgetValue = 0;
constexpr uint32_t kNoCategory = 0x6E6F6E65; // 'none'

host::Session* CurrentSession()
{
    return host::GetExecutionContextSession();
}
} // namespace

// AnnotTool keeps a reference to its settings, so these records must be static and not
// temporaries.
const AnnotToolSettings AnnotSelectTool::kSettings{1, 0, 1, "0x186200kAnnotSelectToolStringKey", 0x186223};
const AnnotToolSettings AnnotSketchTool::kSettings{64, 1, 0, "0x186200kAnnotSketchToolStringKey", 0x186222};
const AnnotToolSettings AnnotTextTool::kSettings{64, 1, 0, "0x186200kAnnotTextToolStringKey", 0x186221};

AnnotTool::AnnotTool(const AnnotToolSettings& settings, host::HostObject* boss)
    : CTool(settings.kind, settings.cursorKind, settings.selectionTool), settings_(settings), boss_(boss)
{
}

void AnnotTool::Init()
{
    SetName(settings_.nameKey);
    InitWidget(settings_.widgetID, kWidgetValue, kPluginID, {0, 0, 30, 24});
}

void AnnotTool::Select()
{
    CTool::Select();
    NorlaLocalLoginUtils::GetInstance().SetLoginPending(true);
}

uint32_t AnnotTool::GetToolCategory() const
{
    return kNoCategory;
}

// Covers a tool destroyed while still selected; after a Deselect the call does nothing.
AnnotSelectTool::~AnnotSelectTool()
{
    RemoveKeyHandler();
}

void AnnotSelectTool::Select()
{
    // This bypasses AnnotTool::Select, so the login request has to be repeated below.
    CTool::Select();
    if (host::Session* session = CurrentSession())
        session->GetApplication().ClearSelection();
    InstallKeyHandler();
    NorlaLocalLoginUtils::GetInstance().SetLoginPending(true);
}

void AnnotSelectTool::Deselect()
{
    CTool::Deselect();
    // Removal comes before the session test, so the handler goes even when there is no current
    // session.
    RemoveKeyHandler();
    host::Session* session = CurrentSession();
    if (session == nullptr)
        return;
    for (host::Document* document : session->GetApplication().GetDocuments())
        if (auto annotations = host::QueryObjectInterface<INorlaAnnotDoc>(
                {document, host::Database::kRootUID}, kNorlaAnnotDocIID))
            annotations->DeselectAll();
    if (TarvoAnnotPanel* panel = TarvoAnnotPanel::GetInstance())
        panel->SetShapes({}, false);
}

void AnnotSelectTool::InstallKeyHandler()
{
    host::Session* session = CurrentSession();
    auto* handler = GetBoss() != nullptr
                        ? GetBoss()->Query<host::CEventHandler>(kNorlaAnnotSelectEventHandlerIID)
                        : nullptr;
    // A non-null installedIn_ means the handler is already in a dispatcher, so selecting the tool
    // twice installs it once. Without a session or handler nothing is recorded, and
    // RemoveKeyHandler stays a no-op.
    if (installedIn_ != nullptr || session == nullptr || handler == nullptr)
        return;
    host::SessionTools::Of(*session).events.Install(handler, true);
    installedIn_ = session;
    installed_ = handler;
}

void AnnotSelectTool::RemoveKeyHandler()
{
    if (installedIn_ == nullptr)
        return;
    // Uses the remembered session, not the current one, since the handler must leave the
    // dispatcher it was put in.
    host::SessionTools::Of(*installedIn_).events.Remove(installed_);
    installedIn_ = nullptr;
    installed_ = nullptr;
}
