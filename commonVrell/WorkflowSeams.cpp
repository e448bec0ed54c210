#include "WorkflowSeams.h"

#include "KivraDocument.h"

#include <TextConversions.h>

namespace
{
// The side file beside the document's file: its extension replaced by ".mvl".
std::wstring SideFileOf(const KivraDocument& document)
{
    std::wstring path;
    if (!document.GetFilePath(path) || path.empty())
        return {};
    std::filesystem::path side = WideToPath(path);
    side.replace_extension(".mvl");
    return PathToWide(side);
}

WorkflowSeams Defaults()
{
    WorkflowSeams s;
    s.compareStyles = [](const KivraDocument&, const std::wstring&) { return std::wstring(); };
    s.refreshContentPalette = [] {};
    s.removeTextTags = [](KivraDocument&, const std::set<int32_t>&) {};
    s.removeOrphanInsPoints = [](KivraDocument&, const std::set<int32_t>&) {};
    s.copyAnnotations = [](KivraDocument&, const KivraDocument&, int32_t) {};
    s.annotationSideFile = SideFileOf;
    s.mergeEditorPackage = [](KivraDocument&, const std::wstring&, const std::set<int32_t>&) {};
    return s;
}
} // namespace

WorkflowSeams& GetWorkflowSeams()
{
    static WorkflowSeams seams = Defaults();
    return seams;
}

void ResetWorkflowSeams()
{
    GetWorkflowSeams() = Defaults();
}
