#pragma once
// What one check-in run shares between its steps: the server connection all its commands use,
// the repository, the session's content manager and the two commands it fills as it goes.

#include "KivraODepositarPagina.h"
#include "KivraRepositorioLocal.h"

#include "DocumentRecords.h"
#include "SCCheckIn.h"
#include "SCSyncDocPages.h"
#include "TarvoServerCall.h"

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
