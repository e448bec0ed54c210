#pragma once
// The demo fixture's stored queries (queries/) and the many entities they page through
// (objects/EI), written as record files into a fixture folder.

#include "tools/content-server/WireItem.h"

#include <filesystem>
#include <utility>

// Entities 4001 to 4000 + count, names "Nota N", spread over the demo users, stages and days.
void WriteGeneratedEntities(const std::filesystem::path& out, int count);
// The one of those of the index given (0 for entity 4001): its id and its record.
std::pair<int, WireItem> GeneratedEntity(int index);
void WriteDemoQueries(const std::filesystem::path& out);
