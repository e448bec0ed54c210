#pragma once
// Entry points of subsystems that the workflow orders and the document model call but that are
// built later (content entities, text styles, annotations). Each defaults to what the orders do
// while the subsystem is absent; tests replace them to watch the calls. The work that builds a
// subsystem calls it directly in place of its seam here.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

class KivraDocument;

struct WorkflowSeams
{
    // TarvoDocStylesUpdater::CompareWithStylesDocument and BuildReport: the report of the
    // document's obsolete and modified styles against the styles document; empty when none.
    std::function<std::wstring(const KivraDocument& document, const std::wstring& stylesPath)> compareStyles;
    // TarvoContentPalette::RefreshIfShowing on the palette, when it exists.
    std::function<void()> refreshContentPalette;
    // CNorlaKivraTagIterator::RemoveTag over the stories: the text tags of the EIs go.
    std::function<void(KivraDocument& document, const std::set<int32_t>& eiIds)> removeTextTags;
    // The insertion points of the document's stories whose EI has no box in it.
    std::function<void(KivraDocument& document, const std::set<int32_t>& eiIdsWithBoxes)>
        removeOrphanInsPoints;
    // NorlaAnnotShapeList::RemoveForeignShapes and copies: other users' annotations of the target
    // become the source's.
    std::function<void(KivraDocument& target, const KivraDocument& source, int32_t userId)> copyAnnotations;
    // INorlaAnnotDoc::GetSideFilePath: the document's annotation side file; empty without one.
    std::function<std::wstring(const KivraDocument& document)> annotationSideFile;
    // TarvoContentManagerUtil::MakeMerge of an editor package into the document, for the EIs.
    std::function<void(KivraDocument& document, const std::wstring& package, const std::set<int32_t>& eiIds)>
        mergeEditorPackage;
};

WorkflowSeams& GetWorkflowSeams();
// Puts every seam back to its default (tests).
void ResetWorkflowSeams();
