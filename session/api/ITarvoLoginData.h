#pragma once
// The session plug-in's login data: the values of the login session. This is the part the
// plug-in's life needs (ids, name, local mode, autosave); the server-access work adds the
// remaining values and the privileges interface beside it.

#include "HostObject.h"

#include <string>

class TARVO_HOST_API ITarvoLoginData : public host::IPMUnknown
{
public:
    virtual int32_t GetUserId() const = 0;
    virtual int32_t GetSessionId() const = 0;
    virtual void SetUserName(const std::wstring& name) = 0;
    virtual const std::wstring& GetUserName() const = 0;
    virtual int32_t GetAutoSaveMinutes() const = 0;
    virtual bool IsLocalLogin() const = 0;
};
