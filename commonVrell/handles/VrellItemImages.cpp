/*
 * Places an image in a page item, embedding it on request, and renders an item as PNG into a host
 * stream.
 */
#include "commonVrell/handles/VrellItemImages.h"

#include "commonVrell/handles/VrellItemLinks.h"
#include "host/kernel/HostError.h"
#include "host/model/Document.h"
#include "host/model/Links.h"
#include "host/output/SnapshotStream.h"

#include "common/Logger.h"

bool VrellPageItem::PlaceImage(const std::wstring& path, bool keep, bool embed)
{
    auto* doc = dynamic_cast<host::Document*>(GetDatabase());
    if (doc == nullptr || !PlaceContentFile(path, keep, false))
        return false;
    if (!embed)
        return true;
    // The link exists only once the file is placed, so this lookup must follow the placing. From
    // here on a false result means that embedding failed while the image stays placed.
    const host::UID link = VrellItemLinks(doc, GetUID()).SingleLink();
    if (link == host::kInvalidUID)
        return false;
    try
    {
        host::Links::Embed(*doc, link);
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "The placed image cannot be embedded: {}", e.what());
        return false;
    }
    return true;
}

bool WriteItemSnapshotPNG(const VrellPageItem& item, host::IXferBytes& stream, double scaleX, double scaleY,
                          double resolution)
{
    const auto* doc = dynamic_cast<const host::Document*>(item.GetDatabase());
    // The item's presence is tested before rendering starts, so a null document or a stale UID
    // gives false and writes nothing.
    return doc != nullptr && doc->Contains(item.GetUID()) &&
           host::WriteSnapshotPngToStream(*doc, item.GetUID(), scaleX, scaleY, resolution, stream);
}
