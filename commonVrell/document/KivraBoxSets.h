#pragma once
// The sets of boxes the orders collect from a document or from one page, by name: a row of
// bare flags reads the same whatever it takes.

// A document's boxes: of the spreads or of the master spreads; into groups (a group is listed
// too); into the texts, for the boxes anchored in them; into table cells.
struct KivraDocumentBoxes
{
    bool descend = false;
    bool masters = false;
    bool texts = false;
    bool cells = false;
};

// A page's boxes: into groups; into the texts; groups listed themselves; into table cells.
struct KivraPageBoxes
{
    bool descend = false;
    bool texts = false;
    bool groups = false;
    bool cells = false;
};

namespace kivra_boxes
{
// The pages' own boxes: groups whole, none from the texts.
inline constexpr KivraDocumentBoxes kOuterOutsideTexts{};
inline constexpr KivraDocumentBoxes kOuterOfMastersOutsideTexts{.masters = true};
// The pages' boxes and those anchored in their texts; a group's members stay inside it.
inline constexpr KivraDocumentBoxes kOuter{.texts = true};
inline constexpr KivraDocumentBoxes kOuterOfMasters{.masters = true, .texts = true};
// Every box of the pages, into groups and texts.
inline constexpr KivraDocumentBoxes kAll{.descend = true, .texts = true};
inline constexpr KivraDocumentBoxes kAllOfMasters{.descend = true, .masters = true, .texts = true};
// Every box of the pages, their table cells' too.
inline constexpr KivraDocumentBoxes kAllWithCells{.descend = true, .texts = true, .cells = true};
inline constexpr KivraDocumentBoxes kAllWithCellsOfMasters{
    .descend = true, .masters = true, .texts = true, .cells = true};
// Every box of the pages into groups, none from the texts.
inline constexpr KivraDocumentBoxes kAllOutsideTexts{.descend = true};

// The page's own boxes, groups whole.
inline constexpr KivraPageBoxes kPageOuter{.groups = true};
// Every box of the page, of its texts and table cells; the groups themselves are left out.
inline constexpr KivraPageBoxes kPageFrames{.descend = true, .texts = true, .cells = true};
// Every box of the page, of its texts and table cells, and its groups.
inline constexpr KivraPageBoxes kPageAll{.descend = true, .texts = true, .groups = true, .cells = true};
} // namespace kivra_boxes
