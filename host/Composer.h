#pragma once
// Deterministic composition of a story into its threaded frames: greedy line breaking at
// spaces with the pinned font's advances, one leading of 1.2 times the point size, lines
// placed from the top of each frame. What does not fit into the last frame is overset.

#include "Document.h"

#include <vector>

namespace host
{
enum class LineBreak
{
    Wrapped = 0,
    ParagraphEnd = 1,
    ForcedLineBreak = 2,
    EndOfStory = 3,
};

struct ComposedLine
{
    int start = 0;
    // Characters of the line, the break character included.
    int length = 0;
    UID frame = kInvalidUID;
    double left = 0.0;
    double baseline = 0.0;
    double width = 0.0;
    // The line ends inside a word that did not fit on a line of its own.
    bool hyphenated = false;
    LineBreak breakKind = LineBreak::Wrapped;
};

struct ComposedStory
{
    std::vector<ComposedLine> lines;
    // Text is left over after the last frame.
    bool overset = false;
    // First character that found no place; the story's length without its end when none.
    int composedEnd = 0;
};

class TARVO_HOST_API Composer
{
public:
    static ComposedStory Compose(const Document& doc, UID story);
    static bool IsOverset(const Document& doc, UID story);
    // The lines of the story that lie in one frame.
    static std::vector<ComposedLine> LinesInFrame(const Document& doc, UID frame);
    // The frame that shows the text position; the story's first frame when overset, none
    // when the story has no frame.
    static UID FrameOfPosition(const Document& doc, UID story, int position);
};
} // namespace host
