#pragma once
// What one check-in run shares between the order and its collaborators: the order that hears of
// errors, the server connection all its commands use, the repository, the session's content
// manager and the two commands it fills as it goes.

#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/DocumentRecords.h"

class ITarvoContentManager;
class KivraOrden;
class SoapCommand;

enum class CheckinOutcome
{
    Go,
    Stop, // the error, if any, is set
};

struct KivraCheckinRun
{
    explicit KivraCheckinRun(KivraOrden& order);

    // The error of a failed call: the server's, or the transport's.
    void SetCallError(const SoapCommand& command);
    // The step's own code after a failed call; its message names the server when none could be
    // reached, else it stays as it is (the call has shown the server's error).
    void SetFailedStepError(int32_t code);
    void SetDocumentSaveError(int32_t documentId);

    KivraOrden& order;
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
    bool checkedIn = false;
};

// The next status of the task bar, shown as it stands.
void CheckinStatus(const wchar_t* text);
