/*
 * Places a server binary's file into a graphic frame: the target is checked, the front document
 * must own it, the file is fetched beside that document and placed, and only then does the frame
 * get the binary id.
 */
#include "commonVrell/document/KivraBinaryDrop.h"

#include "commonVrell/document/KivraBinaryFile.h"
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
    // The file is fetched for the front document, so a target in another database is refused
    // before any download.
    if (!document.AttachToFrontDocument() || document.GetDatabase() != target.database)
        return false;
    const KivraBinaryFile binary = DownloadBinaryFile(document, binaryId);
    if (binary.path.empty())
        return false;
    const juce::File file(juce::String(binary.path.c_str()));
    if (!file.existsAsFile())
        return false;
    if (PlaceFileInFrame(target.database, file, target.uid) == 0)
    {
        // The folder is left as the drop found it.
        if (binary.created)
            file.deleteFile();
        return false;
    }
    KivraPageItem(target).SetBinaryId(binaryId);
    return true;
}
