/*
 * Loads one typeface from a file and derives each font and measurement from it. Get, Advance and
 * Ascent all reach the typeface through Typeface(), which loads it on first use and shares it
 * afterwards.
 */
#include "host/text/PinnedFont.h"

#include "host/kernel/HostError.h"
#include "host/kernel/TextFromBytes.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace host
{
namespace
{
juce::Typeface::Ptr LoadTypeface()
{
    const juce::File file(StringFromUtf8(PinnedFont::Path()));
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data) || data.getSize() == 0)
        throw HostError("Cannot load the host's font " + PinnedFont::Path() + " (install fonts-dejavu-core)");
    auto typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    if (typeface == nullptr)
        throw HostError("The host's font " + PinnedFont::Path() + " is not a font file");
    return typeface;
}

// The lock keeps two threads from loading at once. If loading throws, the pointer stays null and
// the next call tries again; after a success, a change to the path has no effect.
juce::Typeface::Ptr Typeface()
{
    static std::mutex lock;
    static juce::Typeface::Ptr typeface;
    std::lock_guard guard(lock);
    if (typeface == nullptr)
        typeface = LoadTypeface();
    return typeface;
}
} // namespace

std::string PinnedFont::Path()
{
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("TARVO_HOST_FONT"); path != nullptr && *path != '\0')
        return path;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

juce::Font PinnedFont::Get(double pointSize)
{
    return juce::Font(Typeface()).withPointHeight(static_cast<float>(pointSize));
}

float PinnedFont::Advance(juce::juce_wchar character, double pointSize)
{
    // Advances scale linearly with the size: measure once at 1000 points.
    static std::map<juce::juce_wchar, float> cache;
    auto it = cache.find(character);
    if (it == cache.end())
        it = cache.emplace(character, Get(1000.0).getStringWidthFloat(juce::String::charToString(character)))
                 .first;
    // For example, a character 600 wide at 1000 points advances 600 * 12 / 1000 = 7.2 at 12
    // points.
    return it->second * static_cast<float>(pointSize) / 1000.0f;
}

float PinnedFont::Ascent(double pointSize)
{
    return Get(pointSize).getAscent();
}
} // namespace host
