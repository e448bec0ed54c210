/*
 * Supplies the entry points that the workflow orders call through one shared, replaceable set of
 * functions. Callers reach the set through Workflow(), which fills it from Defaults() on first
 * use. Some defaults do real work here, such as comparing styles, while others do nothing or
 * return the answer a caller reads as "not done".
 */
#include "commonVrell/orders/WorkflowSeams.h"

#include "common/Logger.h"
#include "common/TextConversions.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/TarvoDocStylesUpdater.h"
#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "host/model/Document.h"

#include "common/Logger.h"
#include "common/media/NorlaPDFOptimizer.h"
#include "common/TextConversions.h"

namespace
{
std::wstring SideFileBesideTheDocument(KivraDocument& document)
{
    // The cast gives null for another kind of database, and the empty path then means no side
    // file.
    auto* host = dynamic_cast<host::Document*>(document.GetDatabase());
    return host != nullptr ? NorlaAnnotDoc(*host).GetSideFilePath() : std::wstring();
}

void ClearDocumentAnnotations(KivraDocument& document)
{
    if (auto* host = dynamic_cast<host::Document*>(document.GetDatabase()))
        NorlaAnnotDoc(*host).ClearAll();
}

WorkflowSeams Defaults()
{
    WorkflowSeams s;
    s.finishContentEdit = [] {};
    s.commitTags = [](KivraDocument&) {};
    s.processContent = [](KivraDocument&, const std::wstring&) {};
    s.compareStyles = [](KivraDocument& document, const std::wstring& stylesPath)
    {
        // The comparison must run before the flags and the report are read from the same updater.
        TarvoDocStylesUpdater updater(document.GetUIDRef());
        updater.CompareWithStylesDocument(stylesPath, true);
        return WorkflowSeams::StylesComparison{updater.HasObsoleteStyles(), updater.HasModifiedStyles(),
                                               updater.BuildReport()};
    };
    s.makeEditorPackage = [](KivraDocument&, int32_t) { return std::optional<std::wstring>(); };
    s.annotationSideFile = SideFileBesideTheDocument;
    s.clearAnnotations = ClearDocumentAnnotations;
    // The content editor is not built: its package is not merged, and the merge says so.
    s.mergeEditorPackage = [](KivraDocument&, const std::wstring& package, const std::set<int32_t>&)
    {
        // Returning false makes the order treat the merge as failed, so the package is not taken
        // as merged.
        Logger::Instance().LogFormat(Logger::Warn, "Editor package {} not merged: the content editor is not built",
                                     WideToUtf8(package));
        return false;
    };
    s.refreshContentPalette = [] {};
    s.optimizePdf = OptimizePdfCopy;
    s.applyUpdateGroup = [](const norlas__array*) {};
    s.sendImagesToDAM = [](KivraDocument&, bool withMessages)
    {
        if (withMessages)
            Logger::Instance().Log(Logger::Warn, "no images sent: the asset store is not built");
        // False would mean that the user cancelled, so sending nothing still answers true.
        return true;
    };
    s.askNewEI = [](KivraDocument&, int32_t, const std::wstring&)
    {
        Logger::Instance().Log(Logger::Warn, "no EI created: the create-EI dialog is not built");
        return std::optional<WorkflowSeams::NewEI>();
    };
    s.showEIInContentPalette = [](int32_t) {};
    return s;
}
} // namespace

WorkflowSeams& Workflow()
{
    // Built on the first call, so it does not depend on the initialisation order of other files.
    static WorkflowSeams seams = Defaults();
    return seams;
}

void ResetWorkflowSeams()
{
    // Assigns into the same object, so references already taken from Workflow() stay valid and see
    // the defaults.
    Workflow() = Defaults();
}
