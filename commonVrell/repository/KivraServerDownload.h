#pragma once
// The download step the orders share: the server call brings its files into a folder, and a
// failed call is described for the order.

#include "commonVrell/repository/KivraOrderAlerts.h"

#include <optional>
#include <string>

class SoapCommand;
class TarvoServerCall;

// Performs the call (failures reported to the user) with its attachments saved into the
// folder: nothing when the call went through, otherwise why it failed.
std::optional<KivraCallError> DownloadInto(TarvoServerCall& call, SoapCommand& command,
                                           const std::wstring& folder);
