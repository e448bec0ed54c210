#include "ui/images/TarvoDAMAssetStore.h"

namespace
{
TarvoDAMAssetStore Defaults()
{
    TarvoDAMAssetStore store;
    store.fileTypes = []() -> const std::vector<TarvoBinaryFileType>& { return DAMGetBinaryFileTypes(); };
    // A new binary, whose editable file is the exchange file itself, outside any transaction.
    store.importImage = [](const std::wstring& nameSource, const std::wstring& path, int32_t fileType)
    { return DAMImportBinaries(nameSource, path, fileType, 0, true, 0, 0, 0); };
    return store;
}
} // namespace

TarvoDAMAssetStore& DAMAssetStore()
{
    static TarvoDAMAssetStore store = Defaults();
    return store;
}

void ResetDAMAssetStore()
{
    DAMAssetStore() = Defaults();
}
