#pragma once
// Moving a finished download into a folder that may already hold a file of its name, without
// replacing anything there: what the user or another document put there stays as it was.

#include <filesystem>
#include <optional>

struct KeptMove
{
    std::filesystem::path path; // where the file is now
    bool created = false;       // false: a file of the same bytes was there and is the one kept
};

// Moves the source (a file in the wanted path's folder) to the wanted path when that name is
// free. A file of the same bytes already there is kept and the source removed; a name taken by
// anything else gives the first free name "stem-N.ext" beside it. None, with the source left
// where it was, when no name is free or the move fails.
std::optional<KeptMove> MoveKeepingExisting(const std::filesystem::path& source,
                                            const std::filesystem::path& wanted);
