#pragma once
// The application's knowledge of an open document that is not part of its contents: where it
// may be saved, whether it can be closed, its background work and its layout view.

#include "host/kernel/HostTypes.h"

#include <juce_core/juce_core.h>

namespace host
{
struct DocumentState
{
    // The file a document that cannot be saved in place was opened from (or asked to be
    // saved to); none for a new document.
    juce::File rememberedFile;
    // The document's own file must not be overwritten (it was opened read-only).
    bool saveInPlaceRefused = false;
    // Opened as a read-only working copy.
    bool readOnly = false;
    // Something (a modal task) holds the document open.
    bool closeRefused = false;
    // Work the host still does for the document after a save (link updates, previews).
    int backgroundTasks = 0;
    // A document opened for the user has a layout view showing one page.
    bool hasLayoutView = true;
    UID currentPage = kInvalidUID;
    // Counters the host keeps for its own bookkeeping; tests read them.
    int layoutRefreshes = 0;
    int drawPreparations = 0;
};
} // namespace host
