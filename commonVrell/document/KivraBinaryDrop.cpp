#include "commonVrell/document/KivraBinaryDrop.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPageItem.h"
#include "commonVrell/handles/VrellContentEdits.h"

#include <juce_core/juce_core.h>

bool CanFrameTakeBinary(const host::UIDRef& target)
{
    return target.database != nullptr && VrellPageItem(target).IsGraphicFrame();
}

bool DropBinaryOnFrame(const host::UIDRef& target, int32_t binaryId)
{
    if (!CanFrameTakeBinary(target))
        return false;
    KivraDocument document;
    if (!document.AttachToFrontDocument() || document.GetDatabase() != target.database)
        return false;
    const std::wstring path = document.GetBinaryFile(binaryId);
    if (path.empty())
        return false;
    const juce::File file(juce::String(path.c_str()));
    if (!file.existsAsFile())
        return false;
    if (PlaceFileInFrame(target.database, file, target.uid) == 0)
        return false;
    KivraPageItem(target).SetBinaryId(binaryId);
    return true;
}
