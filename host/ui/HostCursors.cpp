/*
 * Translates the host's cursor numbers to JUCE's standard cursors through one fixed table, with
 * the normal arrow for a number that is not in it.
 */
#include "host/ui/HostCursors.h"

#include <map>

namespace host
{
juce::MouseCursor::StandardCursorType CursorFor(int hostCursor)
{
    using C = juce::MouseCursor;
    // The variants of the resize cursors look the same as the plain ones; only 309 differs, a
    // crosshair as 309 and a dragging hand as 5309.
    static const std::map<int, C::StandardCursorType> cursors = {
        {277, C::UpDownResizeCursor},
        {278, C::LeftRightResizeCursor},
        {279, C::TopRightCornerResizeCursor},
        {280, C::TopLeftCornerResizeCursor},
        {309, C::CrosshairCursor},
        {277 + kCursorVariantOffset, C::UpDownResizeCursor},
        {278 + kCursorVariantOffset, C::LeftRightResizeCursor},
        {279 + kCursorVariantOffset, C::TopRightCornerResizeCursor},
        {280 + kCursorVariantOffset, C::TopLeftCornerResizeCursor},
        {309 + kCursorVariantOffset, C::DraggingHandCursor},
    };
    const auto found = cursors.find(hostCursor);
    return found != cursors.end() ? found->second : C::NormalCursor;
}
} // namespace host
