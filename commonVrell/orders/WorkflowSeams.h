#pragma once
// Entry points of subsystems that the workflow orders call but that are built later (the content
// palette and content processing, the content editor's packages, annotations), and of document
// styles and image recompression, whose own work is the default. Each one defaults to
// what an order does while the subsystem is absent: nothing, or the answer that stops no sound run
// and passes nothing off as done. Tests replace them to watch the order and inject failures; the
// work that builds a subsystem puts its entry point here.

#include <cstdint>
#include <functional>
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

    // Content palette: ends the current edit and refreshes (TarvoContentPalette::FinishEditAndRefresh).
    std::function<void()> finishContentEdit;
    // Hands the document's tags to the session's tag utilities (KivraTagChecker::Commit); false
    // when the session refused one.
    std::function<bool(KivraDocument&)> commitTags;
    // Writes the content files of the document's entities into the folder (TarvoContentProcess).
    std::function<void(KivraDocument&, const std::wstring& folder)> processContent;
    // Compares the document's styles with the styles document at the path (TarvoDocStylesUpdater).
    std::function<StylesComparison(KivraDocument&, const std::wstring& stylesPath)> compareStyles;
    // Writes the editor package of the related editor document; its path, or none
    // (TarvoContentManagerUtil::GenerateEditorFileDocument).
    std::function<std::optional<std::wstring>(KivraDocument&, int32_t relatedEditorDocId)> makeEditorPackage;
    // Creates the document's related editor document on the server and uploads its package
    // (TarvoContentManagerUtil::UploadEditorDocument); false when either failed.
    std::function<bool(KivraDocument&)> uploadEditorPackage;
    // The path of the document's annotation side file; empty when it has none (INorlaAnnotDoc).
    std::function<std::wstring(KivraDocument&)> annotationSideFile;
    // Deletes every annotation of the document, removed ones too (INorlaAnnotDoc::ClearAll).
    std::function<void(KivraDocument&)> clearAnnotations;
    // Merges the EIs of an editor package into the document, leaving out the EIs given
    // (TarvoContentManagerUtil::MakeMerge); false, with the reason in the log, when the merge
    // failed.
    std::function<bool(KivraDocument&, const std::wstring& package, const std::set<int32_t>& eiIds)>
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
    std::function<std::optional<NewEI>(KivraDocument&, int32_t pageId, const std::wstring& pageName)> askNewEI;
    // The content palette shows the EI, when it exists (TarvoContentPalette::ShowEI).
    std::function<void(int32_t eiId)> showEIInContentPalette;
    // The content palette's walk over content nodes that no box or text carries, for the tag
    // verification; true when the user stopped it (TarvoContentPalette::FindUntaggedNodes).
    std::function<bool(KivraTagChecker&)> findUntaggedNodes;
    // Hands a command's update group to the items and their views (TarvoUpdateManager::ApplyUpdateGroup,
    // installed by the plug-in's load).
    std::function<void(const norlas__array* updateGroup)> applyUpdateGroup;
};

WorkflowSeams& Workflow();
// Puts every entry point back to its default (tests).
void ResetWorkflowSeams();
