/*
 * Passes a selection change on to the palettes and fills the workflow table with functions that
 * act on the content palette. Palette instances are looked up anew at each call and tested for
 * null, so the table can be filled before a palette exists and holds no pointer to one.
 */
#include "plugin/views/PaletteSelection.h"

#include "plugin/views/TarvoContentPalette.h"
#include "plugin/views/TarvoImportPalette.h"
#include "plugin/views/TarvoTemplateBoxPalette.h"
#include "plugin/views/TarvoToolInfoPalette.h"
#include "ui/images/TarvoMathManager.h"

#include "ui/content/TarvoCreateEIComponent.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/WorkflowSeams.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"

void FollowSelectionInPalettes(host::Document* front, const KivraTagInfo& tag)
{
    // This call comes before the test for a front document, so the content palette gets it even
    // when none is open.
    TarvoContentPalette* content = TarvoContentPalette::GetInstance();
    if (content != nullptr)
        content->OnSelectionChanged();
    TarvoToolInfoPalette* textInfo = TarvoToolInfoPalette::GetInstance();
    if (front == nullptr)
    {
        // Without a front document only the import palette and the Text Info palette hear of it.
        TarvoImportPalette::UpdateSelection({});
        if (textInfo != nullptr)
            textInfo->ClearText();
        return;
    }
    // The id is set only when it differs: moving the selection within one document, or between two
    // with the same id, skips SetCEId.
    if (const int32_t ceId = KivraDocument(front, host::Database::kRootUID).GetCEId();
        ceId != TarvoImportPalette::GetCEId())
        TarvoImportPalette::SetCEId(ceId);
    if (TarvoTemplateBoxPalette* templateBox = TarvoTemplateBoxPalette::GetInstance())
        templateBox->UpdateFromSelection();
    if (textInfo != nullptr)
        textInfo->UpdateFromSelection(front);
    // The tag's fields go only to the content palette; the calls to the other palettes pass at
    // most the document.
    if (content != nullptr)
        content->ShowSelectionTag(tag.hasTag, tag.objectType, tag.objectId, tag.index, tag.multiple,
                                  tag.edited);
    TarvoImportPalette::UpdateSelection({front, host::Database::kRootUID});
    TarvoMathManager::GetInstance().OnMathSelected(front);
}

void InstallContentPaletteWorkflow(WorkflowSeams& w)
{
    w.finishContentEdit = []
    {
        if (TarvoContentPalette* content = TarvoContentPalette::GetInstance())
        {
            // The open edit is committed before the reload, so the content is not reloaded with an
            // edit still pending.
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
    w.askNewEI = [](KivraDocument& document, int32_t pageId, const std::wstring& pageName)
    {
        TarvoCreateEIComponent dialog;
        dialog.SetContext(document.GetUIDRef(), pageId, pageName);
        // Only a result of 1 gives a new EI; any other way out of the dialog returns an empty
        // optional, which the caller must check before reading the fields.
        if (RunDialog(dialog, TranslateText(L"Create EI")) != 1)
            return std::optional<WorkflowSeams::NewEI>();
        return std::optional<WorkflowSeams::NewEI>(WorkflowSeams::NewEI{
            dialog.GetName(), dialog.GetTypeId(), dialog.GetSchemaId(), dialog.IsTemplate() == 1});
    };
    w.findUntaggedNodes = [](KivraTagChecker& checker)
    {
        TarvoContentPalette* content = TarvoContentPalette::GetInstance();
        // With no content palette the answer is false and the checker is left untouched.
        return content != nullptr && content->FindUntaggedNodes(checker);
    };
}
