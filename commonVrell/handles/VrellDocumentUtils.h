#pragma once
// Free functions over the host's document model shared by the handles: walking the object
// hierarchy to collect page items, stories and frames, placing files, copying and replacing
// text, swatches and styles, and two small host guards. A missing object gives the empty result.

#include "commonVrell/handles/VrellObject.h"

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

class VrellPageItem;

// Collections. A list never holds a UID twice.
void CollectPageItems(const host::UIDRef& parent, host::UIDList& list, bool descendIntoGroups,
                      bool enterTexts, bool listGroups, bool enterGraphicCells);
void CollectInlineItems(const host::UIDRef& story, host::UIDList& list, bool descendIntoGroups,
                        bool listInlineFrames, bool listGroups, bool enterGraphicCells);
void CollectStoryItems(const host::UIDRef& story, int start, int end, host::UIDList& list,
                       bool descendIntoGroups, bool listInlineFrames, bool listGroups,
                       bool enterGraphicCells);
void AppendItemsToUIDList(const std::vector<VrellPageItem>& items, host::UIDList& list);

// Hierarchy. An item anchored in text has the frame that shows its anchor as its parent.
host::UIDRef GetParentRef(const host::UIDRef& item);
host::UIDRef GetEnclosingGraphicFrame(const host::UIDRef& item);
host::UIDRef GetEnclosingGraphicFrameOf(const host::UIDRef& item);
void GetEnclosingFrame(const host::UIDRef& item, host::UIDRef& frame, bool outermost);
host::UIDRef GetStoryOfFrame(const host::UIDRef& frame);
host::UIDRef GetFirstFrameOfStory(const host::UIDRef& story);

std::wstring AFileToWString(const juce::File& file);

// Content.
host::UID PlaceFileInFrame(host::Database* database, const juce::File& file, host::UID frame);
int CopyTextRange(const host::UIDRef& source, int start, int length, const host::UIDRef& target,
                  int targetStart, int targetLength);
int ReplaceTagInStory(const std::wstring& tag, const std::wstring& text, const host::UIDRef& story);
std::string GetStoryTextUtf8(const host::UIDRef& story, std::pair<int, int> range);
std::wstring GetPlacedFileURI(const VrellPageItem& item);
// A PNG of the table where it is laid out (its first part, when it runs through several
// frames), at the scales and resolutions; false when the table is not laid out or the file
// cannot be written.
bool ExportTableSnapshot(const host::UIDRef& table, const std::string& utf8Path, double scaleX, double scaleY,
                         double resolutionX, double resolutionY);

// Resources.
std::wstring FormatSwatchColor(uint32_t rgb);
host::UID FindSwatchByColor(const host::UIDRef& document, const std::wstring& colour);
// Depth first from the style root group: the first style whose name begins with the name and
// whose attribute 0x1A418 equals the value (a style without it matches only value 1).
host::UID FindStyleByName(const host::UIDRef& styleRoot, const std::wstring& name, int value);
// The document swatch named after the colour, made when missing; 0 when it cannot be.
host::UID FindOrMakeColourSwatch(const host::UIDRef& document, uint32_t rgb);

// Keeps the layout utilities in their batch state for its lifetime.
class LayoutUtilsGuard
{
public:
    LayoutUtilsGuard();
    ~LayoutUtilsGuard();
    LayoutUtilsGuard(const LayoutUtilsGuard&) = delete;
    LayoutUtilsGuard& operator=(const LayoutUtilsGuard&) = delete;
    static int Depth();
};

// The document's undo level, and going back to a recorded one.
int GetWorkspaceIntValue(const host::UIDRef& document);
void RevertToWorkspaceLevel(const host::UIDRef& document, int recordedLevel);

// Narrow helper: the document of a reference; null when none.
host::Document* DocumentOf(const host::UIDRef& ref);
