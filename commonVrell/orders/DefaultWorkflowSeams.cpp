/*
 * Fills the table of replaceable steps that a workflow calls, so that the workflow itself does not
 * depend on the classes behind them. Content processing, style comparison, the side file path, the
 * package merge and PDF optimising are bound to real work. The others do nothing, or log a warning
 * and return a fixed answer. Failures of the merge are caught and logged here and reach the caller
 * as false.
 */
#include "commonVrell/orders/DefaultWorkflowSeams.h"

#include "common/Logger.h"
#include "common/TextConversions.h"

#include "common/NorlaException.h"
#include "common/NorlaXMLChConv.h"
#include "commonVrell/ContentManager/KivraTagChecker.h"
#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "commonVrell/ContentManager/TarvoContentProcess.h"
#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/TarvoDocStylesUpdater.h"
#include "host/model/Document.h"

#include "common/media/NorlaPDFOptimizer.h"

#include <functional>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

namespace
{
std::wstring SideFileBesideTheDocument(KivraDocument& document)
{
    // A database that is not a host document gives an empty path.
    auto* host = dynamic_cast<host::Document*>(document.GetDatabase());
    return host != nullptr ? NorlaAnnotDoc(*host).GetSideFilePath() : std::wstring();
}

// Why the merge failed; empty when it did not. Every failure counts, the XML library's own and
// memory running out included, so that the caller's error path runs.
std::string MergeFailure(const std::function<void()>& merge)
{
    // The XML library's exceptions do not derive from std::exception, its out-of-memory one
    // included, so each needs a handler of its own. Without them their message would be lost in
    // the last, general one.
    try
    {
        merge();
        return {};
    }
    catch (const std::exception& e)
    {
        return DescribeException(e);
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        return "out of memory";
    }
    catch (const xercesc::XMLException& e)
    {
        return WideToUtf8(NorlaXMLChConv(e.getMessage()).GetWide());
    }
    catch (const xercesc::DOMException& e)
    {
        return WideToUtf8(NorlaXMLChConv(e.getMessage()).GetWide());
    }
    catch (...)
    {
        return "an unknown failure";
    }
}

} // namespace

WorkflowSeams DefaultWorkflowSeams()
{
    WorkflowSeams s;
    s.finishContentEdit = [] {};
    s.processContent = [](KivraDocument& document, const std::wstring& folder)
    { TarvoContentProcess(document.GetDatabase(), document.GetUID(), folder).Process(); };
    s.compareStyles = [](KivraDocument& document, const std::wstring& stylesPath)
    {
        TarvoDocStylesUpdater updater(document.GetUIDRef());
        // The comparison must run before the updater is asked for its findings and report in the
        // next statement.
        updater.CompareWithStylesDocument(stylesPath, true);
        return WorkflowSeams::StylesComparison{updater.HasObsoleteStyles(), updater.HasModifiedStyles(),
                                               updater.BuildReport()};
    };
    s.annotationSideFile = SideFileBesideTheDocument;
    s.mergeEditorPackage = [](KivraDocument& document, const std::wstring& package,
                              const WorkflowSeams::EditorPackageMerge& what)
    {
        const std::string failure = MergeFailure(
            [&]
            {
                // The merge object is built inside the guarded function, so a failure in its
                // constructor is reported like one in the merge. What to leave out, the id map and
                // the source must all be set before MakeMerge.
                TarvoContentManagerUtil merge(document, 0);
                merge.SetEIs(what.leftOut);
                merge.SetIdMap(what.idMap);
                merge.SetMergeSource(what.sourceNumber, what.sourcePath);
                merge.MakeMerge(package);
            });
        if (failure.empty())
            return true;
        Logger::Instance().LogFormat(Logger::Error, "Editor package {} not merged: {}", WideToUtf8(package),
                                     failure);
        return false;
    };
    // Steps with an empty body are still set, so that the workflow can call them like the others.
    s.refreshContentPalette = [] {};
    s.optimizePdf = OptimizePdfCopy;
    s.applyUpdateGroup = [](const norlas__array*) {};
    s.sendImagesToDAM = [](KivraDocument&, bool withMessages)
    {
        // The flag decides only whether the warning is logged. The answer is true either way,
        // though no image is sent.
        if (withMessages)
            Logger::Instance().Log(Logger::Warn, "no images sent: the asset store is not built");
        return true;
    };
    s.askNewEI = [](KivraDocument&, int32_t, const std::wstring&)
    {
        Logger::Instance().Log(Logger::Warn, "no EI created: the create-EI dialog is not built");
        // An empty optional tells the caller that no EI was made.
        return std::optional<WorkflowSeams::NewEI>();
    };
    s.showEIInContentPalette = [](int32_t) {};
    // Reports no untagged nodes without consulting the checker.
    s.findUntaggedNodes = [](KivraTagChecker&) { return false; };
    return s;
}
