/*
 * Asks the server for its file types on each call, keeping no copy, and returns the readable rows
 * as id and name pairs; unreadable rows are skipped.
 */
#include "soap/lookups/ServerFileTypes.h"

#include "soap/Commands/SCGetFileTypes.h"
#include "soap/access/TarvoServerCall.h"

std::vector<ServerFileType> FetchServerFileTypes()
{
    std::vector<ServerFileType> types;
    SCGetFileTypes command;
    TarvoServerCall call;
    if (!call.Perform(command, nullptr, true))
        return types;
    for (int i = 0; i < command.Count(SCGetFileTypes::FileTypes); ++i)
    {
        SDInfoBinaries row;
        if (command.GetElement(SCGetFileTypes::FileTypes, i, row))
            types.push_back({row.Get(SDInfoBinaries::FileType), row.Get(SDInfoBinaries::FileTypeName)});
    }
    return types;
}
