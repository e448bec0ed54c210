#pragma once
// Object types and property names of the layout additions to a document (stories, placed
// graphics, links, hyperlinks, swatches, styles). Kept in one place because several host
// classes and the clipboard's copy of items read the same properties.

#include "host/model/Database.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace host::layout
{
namespace type
{
inline const juce::Identifier story{"Story"};
inline const juce::Identifier graphic{"Graphic"};
inline const juce::Identifier link{"Link"};
inline const juce::Identifier linkResource{"LinkResource"};
inline const juce::Identifier hyperlink{"Hyperlink"};
inline const juce::Identifier hyperlinkSource{"HyperlinkSource"};
inline const juce::Identifier hyperlinkDestination{"HyperlinkDestination"};
inline const juce::Identifier hyperlinkEntry{"HyperlinkEntry"};
inline const juce::Identifier swatch{"Swatch"};
inline const juce::Identifier styleGroup{"StyleGroup"};
inline const juce::Identifier style{"ParagraphStyle"};
inline const juce::Identifier characterStyle{"CharacterStyle"};
inline const juce::Identifier tableStyle{"TableStyle"};
inline const juce::Identifier table{"Table"};
inline const juce::Identifier tableRow{"TableRow"};
inline const juce::Identifier tableColumn{"TableColumn"};
inline const juce::Identifier tableCell{"TableCell"};
inline const juce::Identifier footnote{"Footnote"};
} // namespace type

// Stories and the text threads of cells and footnotes.
inline const juce::Identifier text{"text"};
inline const juce::Identifier paraRuns{"paraRuns"};
inline const juce::Identifier charRuns{"charRuns"};
inline const juce::Identifier customRanges{"customRanges"};
inline const juce::Identifier frames{"frames"};
inline const juce::Identifier pointSize{"pointSize"};
inline const juce::Identifier font{"font"};
inline const juce::Identifier anchor{"anchor"};
// Change tracking of a story: on or off, and how many changes it keeps.
inline const juce::Identifier trackChanges{"trackChanges"};
inline const juce::Identifier trackedChanges{"trackedChanges"};
// The story of type on a path that an item carries.
inline const juce::Identifier attachedStory{"attachedStory"};
// Tables: row and column sizes, a cell's grid area and kind, the table's style.
inline const juce::Identifier rowHeight{"rowHeight"};
inline const juce::Identifier columnWidth{"columnWidth"};
inline const juce::Identifier row{"row"};
inline const juce::Identifier column{"column"};
inline const juce::Identifier rowSpan{"rowSpan"};
inline const juce::Identifier columnSpan{"columnSpan"};
inline const juce::Identifier cellKind{"cellKind"};
inline const juce::Identifier tableStyle{"tableStyle"};
// Frames: the layer (as the document keeps it), the story of a text frame, fill and stroke.
inline const juce::Identifier layer{"layer"};
inline const juce::Identifier frameContent{"content"};
inline const juce::Identifier story{"story"};
inline const juce::Identifier fill{"fill"};
inline const juce::Identifier stroke{"stroke"};
inline const juce::Identifier strokeWeight{"strokeWeight"};
inline const juce::Identifier altText{"altText"};
inline const juce::Identifier altTextSource{"altTextSource"};
inline const juce::Identifier skipped{"skipped"};
inline const juce::Identifier guideLayer{"guideLayer"};
// Locks: the position lock of an item, the two content lock flags of an item or a story.
inline const juce::Identifier locked{"locked"};
inline const juce::Identifier contentLock1{"contentLock1"};
inline const juce::Identifier contentLock2{"contentLock2"};
// Placed graphics.
inline const juce::Identifier link{"link"};
inline const juce::Identifier imageWidth{"imageWidth"};
inline const juce::Identifier imageHeight{"imageHeight"};
inline const juce::Identifier xResolution{"xResolution"};
inline const juce::Identifier yResolution{"yResolution"};
inline const juce::Identifier colourKind{"colourKind"};
inline const juce::Identifier channels{"channels"};
inline const juce::Identifier hasIccProfile{"hasIccProfile"};
// Links and their resources.
inline const juce::Identifier resource{"resource"};
inline const juce::Identifier content{"linkedContent"};
inline const juce::Identifier stamp{"stamp"};
inline const juce::Identifier uri{"uri"};
inline const juce::Identifier fileType{"fileType"};
inline const juce::Identifier embedded{"embedded"};
inline const juce::Identifier embeddedData{"embeddedData"};
// Hyperlinks.
inline const juce::Identifier name{"name"};
inline const juce::Identifier kind{"kind"};
inline const juce::Identifier source{"source"};
inline const juce::Identifier destination{"destination"};
inline const juce::Identifier item{"item"};
inline const juce::Identifier start{"start"};
inline const juce::Identifier end{"end"};
inline const juce::Identifier url{"url"};
inline const juce::Identifier page{"page"};
inline const juce::Identifier info{"info"};
inline const juce::Identifier key{"key"};
inline const juce::Identifier position{"position"};
// Swatches and styles.
inline const juce::Identifier colour{"colour"};
inline const juce::Identifier role{"role"};
inline const juce::Identifier styleKind{"styleKind"};
inline const juce::Identifier basedOn{"basedOn"};
inline const juce::Identifier nextStyle{"nextStyle"};
// Document preferences.
inline const juce::Identifier pageWidth{"pageWidth"};
inline const juce::Identifier pageHeight{"pageHeight"};
inline const juce::Identifier activeLayer{"activeLayer"};

// UID-valued properties as juce::var.
inline juce::var UIDVar(uint32_t uid)
{
    return static_cast<juce::int64>(uid);
}
inline uint32_t VarUID(const juce::var& value)
{
    return static_cast<uint32_t>(static_cast<juce::int64>(value));
}

// The objects of one type directly below the parent, in order.
inline std::vector<UID> ObjectsOfType(const Database& db, UID parent, const juce::Identifier& type)
{
    std::vector<UID> found;
    for (const auto& child : db.Find(parent))
        if (child.hasType(type))
            found.push_back(db.GetUID(child));
    return found;
}
} // namespace host::layout
