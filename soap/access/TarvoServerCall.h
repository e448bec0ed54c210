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
    // shown. `context` (may be null) says where files attached to the response go. What the
    // exchange or the reading and report of its answer throws makes it a failed call, told as
    // one: the command has no response, and the connection is closed and cleared, its memory
    // freed unless it holds an earlier answer of this lease (freed when the lease ends).
    bool Perform(SoapCommand& command, SoapUserContext* context, bool report);

    KivraSSvrProxyConnect& GetConnection() const { return *connection_; }

private:
    bool Exchange(SoapCommand& command, SoapUserContext* context, bool report);

    KivraSSvrProxyConnect* connection_;
    // An exchange of this lease has left an answer the caller may still read.
    bool answered_ = false;
};
