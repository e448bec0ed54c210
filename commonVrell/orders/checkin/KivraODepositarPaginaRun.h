#pragma once
// What one check-in run shares between its steps: the server connection all its commands use,
// the repository, the session's content manager and the two commands it fills as it goes.

#include "commonVrell/orders/checkin/KivraODepositarPagina.h"
#include "commonVrell/orders/KivraRepositorioLocal.h"

#include "soap/records/DocumentRecords.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/access/TarvoServerCall.h"

class ITarvoContentManager;

struct KivraODepositarPagina::RunState
{
    RunState();

    TarvoServerCall call;
    KivraRepositorioLocal repository;
    ITarvoContentManager* contentManager;
    SCSyncDocPages sync;
    SCCheckIn checkIn;
    SDInfoDoc document;
    int32_t docId = 0;
    // The warning of a page without a preset name is given once per check-in.
    bool presetWarningGiven = false;
    // The file on disk has lost its check-out marks to the backup copy.
    bool cleanCopySaved = false;
    bool uploadFailed = false;
    bool checkedIn = false;
};
