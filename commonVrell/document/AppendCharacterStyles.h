#pragma once
// The character styles that the styles-document orders send with a styles document: one
// SDCharacterStyleInfo per style, with its two group paths.

#include "commonVrell/document/KivraDocument.h"

#include "soap/records/StyleRecords.h"

#include <vector>

template <class Command, class Param>
void AppendCharacterStyles(const KivraDocument& document, Command& command, Param position)
{
    std::vector<KivraStylePath> paths;
    document.GetStylePaths(paths);
    for (const KivraStylePath& path : paths)
    {
        SDCharacterStyleInfo info;
        info.Set(SDCharacterStyleInfo::FirstPath, path.path);
        info.Set(SDCharacterStyleInfo::SecondPath, path.hashPath);
        command.Append(position, info);
    }
}
