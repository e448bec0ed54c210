/*
 * Rebuilds a sketch's pages from the record's page geometries: each point that can be read becomes
 * a module, filed by AddModule under the id of its geometry.
 */
#include "ui/items/kinds/TarvoItemSketch.h"

#include "soap/records/AssetRecords.h"

#include "common/MessageCatalog.h"

#include <algorithm>

void TarvoItemSketch::ModuleManager::AddModule(int32_t pageKey, int32_t first, int32_t second)
{
    auto page =
        std::find_if(pages_.begin(), pages_.end(), [&](const auto& p) { return p->GetKey() == pageKey; });
    if (page == pages_.end())
    {
        pages_.push_back(std::make_unique<ModulePage>(pageKey));
        // Adding to the vector may move its storage and invalidate the iterator, so page is taken
        // afresh from the new last element.
        page = std::prev(pages_.end());
    }
    auto& modules = (*page)->modules_;
    modules.emplace_back(first, second);
    std::sort(modules.begin(), modules.end(),
              [](const Module& a, const Module& b)
              { return a.second != b.second ? a.second < b.second : a.first < b.first; });
}

std::wstring TarvoItemSketch::GetTypeName() const
{
    return TranslateText(L"Sketch");
}

void TarvoItemSketch::FillLists(const SOBase& record)
{
    // Without this, a second fill would add its modules to those of the earlier record.
    modules_.Clear();
    for (int i = 0; i < record.Count(SOSketches::PageGeometries); ++i)
    {
        const SDSketchPageGeometry page(GetSubArray(record.Get(SOSketches::PageGeometries), i));
        int32_t first = 0;
        int32_t second = 0;
        // Pages come into being through AddModule, so a geometry without a readable point creates
        // none.
        for (int j = 0; j < page.GetPointCount(); ++j)
            if (page.GetPoint(j, first, second))
                modules_.AddModule(page.Get(SDSketchPageGeometry::Id), first, second);
    }
}
