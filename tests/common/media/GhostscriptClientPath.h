#pragma once
// The image library's client path for a media test: a folder that holds the interpreter library
// given (none when empty) under the name the in-process Ghostscript loads, as the plug-in's
// Resources folder holds the system's.

#include "common/media/gsloader.h"

#include <filesystem>

inline void SetGhostscriptClientPath(const std::filesystem::path& client,
                                     const std::filesystem::path& library)
{
    std::filesystem::create_directories(client);
    if (!library.empty())
        std::filesystem::create_symlink(library, client / kGhostscriptLibraryName);
    MagickLib::SetClientPath(client.string().c_str());
}
