#pragma once
// The plug-in's own SOAP service for the companion application, as start-up and shutdown use
// it: made for a host, port and listen backlog, started (false when it cannot listen, with its
// error text), stopped at shutdown.

#include <string>

class LocalService
{
public:
    virtual ~LocalService() = default;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual std::wstring GetLastError() const = 0;
};
