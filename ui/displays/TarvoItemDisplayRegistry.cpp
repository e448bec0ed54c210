// The strategy of each object kind: one shared instance per strategy class, for the life of the
// process. Kinds outside the table have none.

#include "ui/displays/TarvoItemDisplay.h"
#include "ui/displays/TarvoItemDisplayAd.h"
#include "ui/displays/TarvoItemDisplayBinaries.h"
#include "ui/displays/TarvoItemDisplayDocument.h"
#include "ui/displays/TarvoItemDisplayEI.h"
#include "ui/displays/TarvoItemDisplayInstGroup.h"
#include "ui/displays/TarvoItemDisplayInstPub.h"
#include "ui/displays/TarvoItemDisplayLibrary.h"
#include "ui/displays/TarvoItemDisplayObjFunc.h"
#include "ui/displays/TarvoItemDisplayPage.h"
#include "ui/displays/TarvoItemDisplayPublication.h"
#include "ui/displays/TarvoItemDisplayTask.h"
#include "ui/displays/TarvoItemDisplayUser.h"

#include "soap/records/TarvoObjectKind.h"

#include <array>

namespace
{
// The registry hands out plain pointers to these objects, so callers must not delete them, and a
// field added to a strategy would be shared by the lists that show its kind.
TarvoItemDisplay baseDisplay;
TarvoItemDisplayEI entityDisplay;
TarvoItemDisplayInstGroup instanceGroupDisplay;
TarvoItemDisplayInstPub publicationInstanceDisplay;
TarvoItemDisplayObjFunc objectFunctionDisplay;
TarvoItemDisplayPage pageDisplay;
TarvoItemDisplayPublication publicationDisplay;
TarvoItemDisplayTask taskDisplay;
TarvoItemDisplayBinaries binariesDisplay;
TarvoItemDisplayLibrary libraryDisplay;
TarvoItemDisplayDocument documentDisplay;
TarvoItemDisplayAd advertisementDisplay;
TarvoItemDisplayUser userDisplay;

// Sized by kObjectKindBinary, so each kind entered below has to be no larger than that; a higher
// one needs a new bound here.
constexpr int32_t kKindCount = kObjectKindBinary + 1;

std::array<TarvoItemDisplay*, kKindCount>& Registry()
{
    static std::array<TarvoItemDisplay*, kKindCount> registry = []
    {
        // The braces set each entry to null, so a kind in range that gets no row below has no
        // strategy.
        std::array<TarvoItemDisplay*, kKindCount> rows{};
        // These kinds get the base strategy instead of null, so callers still have an object to
        // ask.
        for (int32_t kind : {kObjectKindNone, kObjectKindFolder, kObjectKindAdvancePage,
                             kObjectKindDepartment, kObjectKindAuxDataInstPut})
            rows[kind] = &baseDisplay;
        rows[kObjectKindPublication] = &publicationDisplay;
        rows[kObjectKindInstanceGroup] = &instanceGroupDisplay;
        rows[kObjectKindInstancePub] = &publicationInstanceDisplay;
        rows[kObjectKindObjFunc] = &objectFunctionDisplay;
        rows[kObjectKindPage] = &pageDisplay;
        rows[kObjectKindEI] = &entityDisplay;
        rows[kObjectKindDocument] = &documentDisplay;
        rows[kObjectKindLibrary] = &libraryDisplay;
        rows[kObjectKindAd] = &advertisementDisplay;
        rows[kObjectKindTask] = &taskDisplay;
        rows[kObjectKindUser] = &userDisplay;
        rows[kObjectKindBinary] = &binariesDisplay;
        return rows;
    }();
    return registry;
}
} // namespace

TarvoItemDisplay* TarvoItemDisplay::ForType(int32_t kind)
{
    // Tested before indexing, as a negative kind would become a huge index. Callers have to expect
    // null; the sorter, for one, then treats items as equal.
    if (kind < 0 || kind >= kKindCount)
        return nullptr;
    return Registry()[kind];
}

// previous_ is read in the initializer list, before the body replaces the entry. The display is
// not owned and has to outlive the override; passing null leaves the kind without a strategy for
// that time.
TarvoItemDisplay::ScopedOverride::ScopedOverride(int32_t kind, TarvoItemDisplay* display)
    : kind_(kind), previous_(ForType(kind))
{
    if (kind >= 0 && kind < kKindCount)
        Registry()[kind] = display;
}

TarvoItemDisplay::ScopedOverride::~ScopedOverride()
{
    // Puts back what was found at construction, so nested overrides of one kind must end in
    // reverse order: ending the outer one first would leave its display in place after the inner
    // one ends.
    if (kind_ >= 0 && kind_ < kKindCount)
        Registry()[kind_] = previous_;
}
