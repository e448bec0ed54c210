#include "plugin/NorlaAnnotServices.h"

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "plugin/NorlaAnnotScriptCommand.h"
#include "plugin/annotations/AnnotTrackerRegister.h"

#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/ScriptHooks.h"
#include "host/kernel/Session.h"
#include "host/model/Document.h"
#include "host/ui/LayoutView.h"

namespace NorlaAnnotServices
{
void Install(host::Session& session)
{
    session.GetObjectInterfaces().Add(
        kNorlaAnnotDocIID,
        [](host::Database& database, host::UID uid) -> std::unique_ptr<host::IPMUnknown>
        {
            auto* document = dynamic_cast<host::Document*>(&database);
            if (document == nullptr || uid != host::Database::kRootUID)
                return nullptr;
            return std::make_unique<NorlaAnnotDoc>(*document);
        });
    host::ScriptHooks::Instance().Register("annot", RunAnnotScriptCommand);
    // Changed annotations are drawn again by the views that show their document.
    NorlaAnnotDoc::SetInvalidator(
        [](host::Document& document, host::UID spread, double x, double y, double w, double h)
        {
            for (host::LayoutView* view : host::LayoutView::GetLiveViews())
                view->InvalidateSpreadArea(document, spread, {x, y, w, h});
        });
    AnnotTrackerRegister::Install(session);
}

void Remove(host::Session& session)
{
    session.GetObjectInterfaces().Remove(kNorlaAnnotDocIID);
    host::ScriptHooks::Instance().Unregister("annot");
    AnnotTrackerRegister::Remove(session);
    NorlaAnnotDoc::SetInvalidator({});
}
} // namespace NorlaAnnotServices
