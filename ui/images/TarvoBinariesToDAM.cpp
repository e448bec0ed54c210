/*
 * Gives an image row its default binary type from the asset store and decides by entity kind
 * whether a frame's image must be inserted.
 */
#include "ui/images/TarvoBinariesToDAM.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/handles/VrellItemPlaces.h"
#include "ui/images/TarvoDAMAssetStore.h"

namespace
{
// The entity kind whose images need not be inserted.
constexpr int32_t kOptionalEIKind = 1;
} // namespace

TarvoBinariesToDAM::TarvoBinariesToDAM()
{
    const auto& types = DAMAssetStore().fileTypes();
    binaryType = types.empty() ? 0 : types.front().id;
}

bool TarvoBinariesToDAM::ComputeMandatory(const KivraDocument& document, const KivraPageItem& frame)
{
    int32_t eiId = frame.GetEIId();
    const int32_t damValue = document.GetDamValue();
    if (damValue == 0)
        return false;
    if (eiId != 0 && document.GetEIKind(eiId) != kOptionalEIKind)
        return true;
    // Reached when the frame has no entity or one of kind 1. An inline frame then goes by its
    // anchoring frame's entity, if that frame is found.
    VrellPageItem anchoring;
    if (frame.IsInsideInline() && GetAnchoringFrame(frame, &anchoring))
        eiId = KivraPageItem(anchoring).GetEIId();
    return eiId != 0 && document.GetEIKind(eiId) != kOptionalEIKind;
}
