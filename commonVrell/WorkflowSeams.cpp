/*
 * Holds the one table of replaceable callbacks that the workflow code calls through. Workflow()
 * fills it from Defaults() on first use and hands out a modifiable reference, so a callback
 * assigned through it is seen by later callers until ResetWorkflowSeams puts the defaults back.
 * Most defaults do nothing or report that nothing was done, while the style comparison does real
 * work.
 */
#include "WorkflowSeams.h"

#include "KivraDocument.h"
#include "TarvoDocStylesUpdater.h"

namespace
{
WorkflowSeams Defaults()
{
    WorkflowSeams s;
    s.finishContentEdit = [] {};
    s.commitTags = [](KivraDocument&) {};
    s.processContent = [](KivraDocument&, const std::wstring&) {};
    s.mergeNewerVersion = [](KivraDocument&, const SDInfoDoc&) { return false; };
    // The comparison must run first: the two flags and the report are read from the same updater
    // afterwards.
    s.compareStyles = [](KivraDocument& document, const std::wstring& stylesPath)
    {
        TarvoDocStylesUpdater updater(document.GetUIDRef());
        updater.CompareWithStylesDocument(stylesPath, true);
        return WorkflowSeams::StylesComparison{updater.HasObsoleteStyles(), updater.HasModifiedStyles(),
                                               updater.BuildReport()};
    };
    // Empty results and false stand for "nothing was made", so callers must be ready for them as
    // normal answers.
    s.makeEditorPackage = [](KivraDocument&, int32_t) { return std::optional<std::wstring>(); };
    s.annotationSideFile = [](KivraDocument&) { return std::wstring(); };
    s.optimizePdf = [](const std::wstring&, const std::wstring&, int, int) { return false; };
    return s;
}
} // namespace

WorkflowSeams& Workflow()
{
    static WorkflowSeams seams = Defaults();
    return seams;
}

// Assigns into the existing table, so references obtained from Workflow() stay valid. Do not call
// it from inside one of the callbacks, as that would destroy the callable while it runs.
void ResetWorkflowSeams()
{
    Workflow() = Defaults();
}
