#pragma once
// The demo's image map: an entity whose content record holds an image map, its main image and
// a rectangular and a circular area each carried by a graphic frame of the layout tagged with
// the area's node, so a check-in completes the areas' sizes and positions.

#include "host/model/Document.h"

#include <cstdint>
#include <filesystem>

struct NorlaPageItemRecord;

// The frame's page-item record.
void WriteItemRecord(host::Document& doc, host::UID frame, const NorlaPageItemRecord& record);

bool HasDemoImageMap(int32_t entityId);
// The entity's tagged frames on the spread, and its content record as content/EI-<id>.xml in OUT
// (the session's content folder).
void AddDemoImageMap(host::Document& doc, host::UID spread, host::UID layer, int32_t entityId,
                     const std::filesystem::path& out);
