#pragma once
// A lease of a server connection for the length of one operation, and the exchange of commands
// over it. Build it before the command and read the command's results before it ends: the
// response lives in the connection's memory.

class KivraSSvrProxyConnect;
class SoapCommand;
class SoapUserContext;

class TarvoServerCall
{
public:
    TarvoServerCall();
    virtual ~TarvoServerCall();
    TarvoServerCall(const TarvoServerCall&) = delete;
    TarvoServerCall& operator=(const TarvoServerCall&) = delete;

    // One exchange with the session's ids, the client version and the header. True only when
    // the transport worked and the response carries no error; with `report` the failure is
    // shown. `context` (may be null) says where files attached to the response go.
    bool Perform(SoapCommand& command, SoapUserContext* context, bool report);

    KivraSSvrProxyConnect& GetConnection() const { return *connection_; }

private:
    KivraSSvrProxyConnect* connection_;
};
