#pragma once
// The palettes that follow the layout selection, told of each change by the selection observer
// with the front document (none) and the tag under the selection; and the content palette's
// entry points for the workflow orders.

#include "session/api/KivraTagRecords.h"

struct WorkflowSeams;
namespace host
{
class Document;
}

void FollowSelectionInPalettes(host::Document* front, const KivraTagInfo& tag);
// Puts the content palette's entry points into the orders' table (the start-up registration).
void InstallContentPaletteWorkflow(WorkflowSeams& w);
