#pragma once
// The program's own colour ids, registered on the look-and-feel. The program's painters look
// these up instead of using fixed colours, so a scheme change reaches them all.

namespace TarvoColourId
{
enum Id : int
{
    TitleBarText = 1,
    TitleBarBackground = 2,
    WindowBackground = 3,
    WidgetBackground = 4,
    MenuBackground = 5,
    Outline = 6,
    DefaultText = 7,
    DefaultFill = 8,
    HighlightedText = 9,
    HighlightedFill = 10,
    MenuText = 11,
    SelectedRowFill = 12,
    OddRowFill = 13,
    EvenRowFill = 14,
    // Fixed signals and marks: the same in every scheme.
    ErrorSign = 15,
    InsertionMark = 16,
    ProgressComplete = 17,
    ProgressIncomplete = 18,
    DisagreeingFlag = 19,
    SwatchCheckerDark = 20,
    SwatchCheckerLight = 21,
    CalendarHeader = 22,
    CalendarBackground = 23,
    CalendarDescription = 24,
    CalendarSeparator = 25,
    CalendarButtonHalo = 26,
    CalendarButtonDisc = 27,
    CalendarCellFrame = 28,
};
} // namespace TarvoColourId
