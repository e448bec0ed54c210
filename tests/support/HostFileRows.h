#pragma once
// A host file changed through SQLite itself, as another program may have written it: the file
// stays a sound database, with a row whose contents the host did not write.

#include <cstdint>
#include <filesystem>
#include <string>

// Replaces the first `from` in the stored row of the object `uid` by `to`; throws
// std::runtime_error when the file, the row or the bytes are not there.
void RewriteObjectRow(const std::filesystem::path& file, int64_t uid, const std::string& from,
                      const std::string& to);
