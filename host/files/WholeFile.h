#pragma once
// A small file the host keeps for the user (the palettes' places, a PDF preset) written whole:
// the bytes go to a temporary file beside it, are synced, and the temporary is renamed over the
// file. A kill at any instant leaves the file as it was or as written, never part of each; two
// programs writing it leave the one renamed last, whole. A file reached through a symbolic link
// is written at the link's target, and keeps its permissions.
//
// A write that was cut leaves its temporary behind; the next write of the same file removes it.
// A temporary is locked while it is written, so one that another program is writing at that
// moment stays.

#include "host/kernel/HostTypes.h"

#include <filesystem>
#include <string>

namespace host
{
// Throws HostError naming the file when it cannot be written; the file is then as it was.
TARVO_HOST_API void ReplaceWholeFile(const std::filesystem::path& file, const std::string& bytes);

// Whether the name is one a write of the file gives its temporary: ours (".NAME.tmp-HEX", of a
// name too long for that as much as fits) or JUCE's ("STEM_tempHEX.EXT", what the host's writes
// left before).
TARVO_HOST_API bool IsTemporaryOf(const std::filesystem::path& file, const std::string& name);
} // namespace host
