#include "plugin/views/PaletteSelection.h"

#include "plugin/views/TarvoContentPalette.h"

#include "commonVrell/orders/WorkflowSeams.h"

void FollowSelectionInPalettes(host::Document* front, const KivraTagInfo& tag)
{
    if (TarvoContentPalette* content = TarvoContentPalette::GetInstance())
    {
        content->OnSelectionChanged();
        if (front != nullptr)
            content->ShowSelectionTag(tag.hasTag, tag.objectType, tag.objectId, tag.index, tag.multiple, tag.edited);
    }
}

void InstallContentPaletteWorkflow()
{
    WorkflowSeams& w = Workflow();
    w.finishContentEdit = []
    {
        if (TarvoContentPalette* content = TarvoContentPalette::GetInstance())
        {
            content->GetMainComp().GetContentView().CommitAndDeselect();
            content->ReloadContent();
        }
    };
    w.refreshContentPalette = []
    {
        if (TarvoContentPalette* content = TarvoContentPalette::GetInstance())
            content->RefreshForDocumentQuery();
    };
    w.showEIInContentPalette = [](int32_t eiId)
    {
        if (TarvoContentPalette* content = TarvoContentPalette::GetInstance())
            content->SelectEIAndRefresh(eiId);
    };
    w.findUntaggedNodes = [](KivraTagChecker& checker)
    {
        TarvoContentPalette* content = TarvoContentPalette::GetInstance();
        return content != nullptr && content->FindUntaggedNodes(checker);
    };
}
