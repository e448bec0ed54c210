#pragma once
// The hierarchy of page items: parents, enclosing frames, a frame's story and a story's first
// frame. An item anchored in text has the frame that shows its anchor as its parent. A missing
// object gives the null reference.

#include "commonVrell/handles/VrellObject.h"

host::UIDRef GetParentRef(const host::UIDRef& item);
host::UIDRef GetEnclosingGraphicFrame(const host::UIDRef& item);
host::UIDRef GetEnclosingGraphicFrameOf(const host::UIDRef& item);
void GetEnclosingFrame(const host::UIDRef& item, host::UIDRef& frame, bool outermost);
host::UIDRef GetStoryOfFrame(const host::UIDRef& frame);
host::UIDRef GetFirstFrameOfStory(const host::UIDRef& story);
