#include "tools/fixture-files/DemoImageMap.h"

#include "common/NorlaMemSerializer.h"
#include "common/NorlaPageItemRecord.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace
{
// The entity of page 1007 (document 103, whose record asks for previews 600 pixels wide): a page
// check-out takes its layout, so a check-in completes the map; the main image 300 points wide and
// the rect 100 wide then preview at 2 and 6 pixels per point.
constexpr int32_t kImageMapEntity = 2007;
constexpr uint32_t kEntityTagType = 6;

struct Area
{
    int32_t nodeId;
    host::Bounds bounds;
};

// Main image, rect and circle, in the order of the record's nodes 4 to 6.
const Area kAreas[] = {
    {4, {40, 420, 300, 200}},
    {5, {60, 440, 100, 50}},
    {6, {200, 520, 40, 20}},
};

const char* const kRecord =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Doc nodeid="1" lastid="6"><P nodeid="2" nodeType="text">Página 1</P>)"
    R"(<IMAGEMAP nodeid="3" norlawidget="imagemap">)"
    R"(<IMAGE nodeid="4" norlawidget="imagemap-mainimage"/>)"
    R"(<AREA nodeid="5" norlawidget="imagemap-rect" href="https://example.org/portada"/>)"
    R"(<AREA nodeid="6" norlawidget="imagemap-circle" href="https://example.org/tiempo"/>)"
    R"(</IMAGEMAP></Doc>
)";
} // namespace

void WriteItemRecord(host::Document& doc, host::UID frame, const NorlaPageItemRecord& record)
{
    NorlaMemSerializer payload(nullptr, 0, 1);
    if (!record.Write(payload))
        throw std::runtime_error("cannot write a page item's record");
    // The blob's frame: tag, payload length (little-endian), payload.
    juce::MemoryOutputStream blob;
    blob.writeInt(static_cast<int>(NorlaPageItemRecord::kBlobTag));
    blob.writeInt(static_cast<int>(payload.Size()));
    blob.write(payload.Data(), static_cast<size_t>(payload.Size()));
    doc.SetBlackBoxData(frame, NorlaPageItemRecord::kKey, blob.getMemoryBlock());
}

bool HasDemoImageMap(int32_t entityId)
{
    return entityId == kImageMapEntity;
}

void AddDemoImageMap(host::Document& doc, host::UID spread, host::UID layer, int32_t entityId,
                     const std::filesystem::path& out)
{
    for (const Area& area : kAreas)
    {
        const host::UID frame = doc.CreateFrame(spread, layer, area.bounds, host::FrameContent::Graphic);
        NorlaPageItemRecord record;
        record.eiId = entityId;
        record.tagObjectType = kEntityTagType;
        record.tagObjectId = entityId;
        record.tagIndex = area.nodeId;
        WriteItemRecord(doc, frame, record);
    }
    const std::filesystem::path folder = out / "content";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / ("EI-" + std::to_string(entityId) + ".xml"), std::ios::binary) << kRecord;
}
