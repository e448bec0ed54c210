/*
 * Runs a server call with a context of its own that names the target folder, and turns a failure
 * into a code and text.
 */
#include "commonVrell/repository/KivraServerDownload.h"

#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"

std::optional<KivraCallError> DownloadInto(TarvoServerCall& call, SoapCommand& command,
                                           const std::wstring& folder)
{
    SoapUserContext context;
    context.SetTargetFolder(folder);
    if (call.Perform(command, &context, true))
        return std::nullopt;
    return DescribeFailedCall(command, call);
}
