#pragma once
// The demo fixture's stored queries (queries/) and the many entities they page through
// (objects/EI), written as record files into a fixture folder.

#include <filesystem>

// Entities 4001 to 4000 + count, names "Nota N", spread over the demo users, stages and days.
void WriteGeneratedEntities(const std::filesystem::path& out, int count);
void WriteDemoQueries(const std::filesystem::path& out);
