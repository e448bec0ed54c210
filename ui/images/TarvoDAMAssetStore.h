#pragma once
// What the document-image runs ask of the asset store: the server's binary file types and the
// upload of one image file as a new binary. By default the binary-asset actions answer; tests
// put their own answers here to watch a run or make an upload fail.

#include "ui/assets/TarvoBinaryActions.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TarvoDAMAssetStore
{
    std::function<const std::vector<TarvoBinaryFileType>&()> fileTypes;
    // The new binary's id, or 0 when the upload failed.
    std::function<int32_t(const std::wstring& nameSource, const std::wstring& path, int32_t fileType)>
        importImage;
};

TarvoDAMAssetStore& DAMAssetStore();
// Puts the asset store's own answers back (tests).
void ResetDAMAssetStore();
