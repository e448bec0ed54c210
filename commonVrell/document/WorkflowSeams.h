#pragma once
// Entry points of the workflow orders into what lies above them (the content palette and its
// dialogs, the items' update manager, the asset store) or beside them where a test replaces them
// (content processing, the merge of editor packages, the annotations' side file, document styles,
// image recompression); what no test replaces the orders call directly. The table stands here,
// below the content manager, whose tag check and image descriptions call through it too. The
// orders' own implementations (DefaultWorkflowSeams, commonVrell/orders/DefaultWorkflowSeams.h)
// are what an order does while a higher layer has installed nothing: nothing, or the answer that
// stops no sound run and passes nothing off as done. The plug-in installs them with its own in its
// start-up registration (plugin/SubsystemRegistration.cpp); a program that runs the orders without
// the plug-in installs DefaultWorkflowSeams() first, as it registers the companion's requests.
// Until then every entry is empty, and calling one throws std::bad_function_call. A test replaces
// entry points for its own lifetime with a ScopedWorkflowSeams.

#include "common/SeamTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

class KivraDocument;
class KivraTagChecker;
class norlas__array;

struct WorkflowSeams
{
    // The comparison of a document's styles with its styles document.
    struct StylesComparison
    {
        bool obsolete = false;
        bool modified = false;
        std::wstring report;
    };
    // What the merge of an editor package is given: the EIs it leaves out (checked out for
    // editing: local edits win), the package's EI ids mapped to the document's, and the merge's
    // source (number and path).
    struct EditorPackageMerge
    {
        std::set<int32_t> leftOut;
        std::map<int32_t, int32_t> idMap;
        uint8_t sourceNumber = 0;
        std::wstring sourcePath;
    };

    // Content palette: ends the current edit and refreshes (TarvoContentPalette::FinishEditAndRefresh).
    std::function<void()> finishContentEdit;
    // Writes the content files of the document's entities into the folder (TarvoContentProcess).
    std::function<void(KivraDocument&, const std::wstring& folder)> processContent;
    // Compares the document's styles with the styles document at the path (TarvoDocStylesUpdater).
    std::function<StylesComparison(KivraDocument&, const std::wstring& stylesPath)> compareStyles;
    // The path of the document's annotation side file; empty when it has none (INorlaAnnotDoc).
    std::function<std::wstring(KivraDocument&)> annotationSideFile;
    // Merges the EIs of an editor package into the document as the merge says
    // (TarvoContentManagerUtil::MakeMerge); false, with the reason in the log, when the merge
    // failed.
    std::function<bool(KivraDocument&, const std::wstring& package, const EditorPackageMerge& merge)>
        mergeEditorPackage;
    // Refreshes the content palette when it is showing (TarvoContentPalette::RefreshIfShowing).
    std::function<void()> refreshContentPalette;
    // Recompresses the images of the source PDF into the target (NorlaPDFOptimizer); false when
    // no optimised copy was written.
    std::function<bool(const std::wstring& source, const std::wstring& target, int resolution, int quality)>
        optimizePdf;
    // Sends the document's images to the asset store (NorlaDAMImageProcess::SendImagesToDAM);
    // false only when the user cancelled the list of images to send.
    std::function<bool(KivraDocument&, bool withMessages)> sendImagesToDAM;
    // The create-EI dialog (TarvoCreateEIComponent) for the document and the first page of the
    // boxes; none when it was cancelled.
    struct NewEI
    {
        std::wstring name;
        int32_t typeId = 0;
        int32_t schemaId = 0;
        bool isTemplate = false;
    };
    std::function<std::optional<NewEI>(KivraDocument&, int32_t pageId, const std::wstring& pageName)>
        askNewEI;
    // The content palette shows the EI, when it exists (TarvoContentPalette::ShowEI).
    std::function<void(int32_t eiId)> showEIInContentPalette;
    // The content palette's walk over content nodes that no box or text carries, for the tag
    // verification; true when the user stopped it (TarvoContentPalette::FindUntaggedNodes).
    std::function<bool(KivraTagChecker&)> findUntaggedNodes;
    // Hands a command's update group to the items and their views (TarvoUpdateManager::ApplyUpdateGroup,
    // installed by the plug-in's load).
    std::function<void(const norlas__array* updateGroup)> applyUpdateGroup;
};

// The entry points installed now.
const WorkflowSeams& Workflow();
// Installs the entry points (the plug-in's start-up registration). A scope open now keeps its own.
void InstallWorkflowSeams(WorkflowSeams seams);

// Replaces the entry points while it lives (tests): see SeamTable.
class ScopedWorkflowSeams : public ScopedSeamTable<WorkflowSeams>
{
public:
    ScopedWorkflowSeams();
};
