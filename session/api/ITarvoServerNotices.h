#pragma once
// The session plug-in's notice interfaces: the server's check-in notices (a newer version of a
// document was checked in) and kill-user notices (a user is to be disconnected).

#include "host/kernel/HostObject.h"
#include "session/api/TarvoNoticeRecords.h"

class TARVO_HOST_API ITarvoCheckinNotice : public host::IPMUnknown
{
public:
    // True when a notice was pending; it is then copied into the record and handed out.
    // Nothing is handed out while paused.
    virtual bool Fetch(TarvoCheckinMessageData* record) = 0;
    virtual void SetPause(bool paused) = 0;
    virtual bool IsPaused() const = 0;
};

class TARVO_HOST_API ITarvoKillUserNotice : public host::IPMUnknown
{
public:
    virtual bool Fetch(TarvoKillUserMessageData* record) = 0;
    // True once a notice for the logged-in user has arrived.
    virtual bool IsDisconnected() const = 0;
};
