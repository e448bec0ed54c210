#include "commonVrell/annotations/NorlaAnnotSpreadDrawing.h"

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "commonVrell/annotations/NorlaDrawContextInDesignImpl.h"
#include "session/api/ITarvoDisplaySettings.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/annotations/NorlaAnnotShapeList.h"
#include "host/kernel/Session.h"
#include "host/kernel/Workspace.h"
#include "host/model/Document.h"

namespace
{
bool ShowsAnnotations()
{
    auto* session = host::GetExecutionContextSession();
    const auto* settings =
        session != nullptr
            ? session->GetWorkspace().Query<ITarvoDisplaySettings>(tarvo::session::kDisplayDefaultsIID)
            : nullptr;
    return settings != nullptr && settings->ShowsAnnotations();
}
} // namespace

void DrawSpreadAnnotations(juce::Graphics& g, host::Document& document, int spreadIndex)
{
    if (!ShowsAnnotations())
        return;
    const std::vector<host::UID> spreads = document.GetSpreads();
    if (spreadIndex < 0 || spreadIndex >= static_cast<int>(spreads.size()))
        return;
    NorlaAnnotShapeList* list = SpreadAnnotations(document, spreads[static_cast<std::size_t>(spreadIndex)]);
    if (list == nullptr)
        return;
    const juce::Graphics::ScopedSaveState keep(g);
    const auto ctx = MakeDrawContext(g);
    list->Draw(*ctx);
    for (NorlaAnnotShape* shape : list->CopySelected())
        shape->DrawSelection(*ctx);
}
