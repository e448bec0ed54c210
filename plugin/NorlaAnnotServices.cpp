#include "plugin/NorlaAnnotServices.h"

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "plugin/NorlaAnnotScriptCommand.h"
#include "plugin/NorlaFactoryList.h"

#include "host/kernel/ScriptHooks.h"
#include "host/kernel/Session.h"
#include "host/model/Document.h"
#include "host/ui/LayoutView.h"

// The host makes it on each document's host object (the resource file adds it to documents).
NORLA_REGISTER_IMPLEMENTATION(NorlaAnnotDoc, 0x186259)

namespace NorlaAnnotServices
{
void Install(host::Session&)
{
    host::ScriptHooks::Instance().Register("annot", RunAnnotScriptCommand);
    // Changed annotations are drawn again by the views that show their document.
    NorlaAnnotDoc::SetInvalidator(
        [](host::Document& document, host::UID spread, double x, double y, double w, double h)
        {
            for (host::LayoutView* view : host::LayoutView::GetLiveViews())
                view->InvalidateSpreadArea(document, spread, {x, y, w, h});
        });
}

void Remove(host::Session&)
{
    host::ScriptHooks::Instance().Unregister("annot");
    NorlaAnnotDoc::SetInvalidator({});
}
} // namespace NorlaAnnotServices
