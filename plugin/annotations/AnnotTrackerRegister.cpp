/*
 * Installs every tool and tracker pair of one constant table on the layout widget's class. Both
 * columns are plain uint32_t, so a swapped pair would still compile; a new tool needs a row and a
 * larger array size.
 */
#include "plugin/annotations/AnnotTrackerRegister.h"

#include "plugin/NorlaFactoryList.h"
#include "plugin/annotations/AnnotToolIDs.h"

#include <array>

NORLA_REGISTER_IMPLEMENTATION(AnnotTrackerRegister, 0x18624F)

namespace
{
struct Pairing
{
    uint32_t tool;
    uint32_t tracker;
};
constexpr std::array<Pairing, 3> kPairings{{{kAnnotTextToolClass, kAnnotTextTrackerClass},
                                            {kAnnotSketchToolClass, kAnnotSketchTrackerClass},
                                            {kAnnotSelectToolClass, kAnnotSelectTrackerClass}}};
} // namespace

void AnnotTrackerRegister::Register(host::TrackerFactory& factory)
{
    for (const Pairing& pairing : kPairings)
        factory.InstallTracker(host::kLayoutWidgetClass, pairing.tool, pairing.tracker);
}
