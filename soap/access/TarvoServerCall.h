#pragma once
// A lease of a server connection for the length of one operation, and the exchange of commands
// over it. Build it before the command and read the command's results before it ends: the
// response lives in the connection's memory.

#include "soap/access/SoapFaultText.h"

#include <exception>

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
    // shown. `context` (may be null) says where files attached to the response go. An exchange
    // that fails (the runtime's error, out of memory among them, or a fault) or throws, in the
    // exchange or in the reading and report of its answer, leaves the command without a response:
    // its words are copied, then the connection is closed and everything that exchange read is
    // freed, and only then is the failure told. Answers of earlier exchanges of this lease stay
    // readable (freed when the lease ends).
    bool Perform(SoapCommand& command, SoapUserContext* context, bool report);

    // Why the last exchange failed, when it brought no answer (the runtime's error or a fault);
    // empty otherwise.
    const SoapFailure& GetFailure() const { return failure_; }
    // Shows why the last Perform of the command failed, as `report` would have, for a caller that
    // first lets go of what it made of the answer: what was thrown, the runtime's failure, or the
    // server's error in the answer.
    void TellFailure(const SoapCommand& command);

    KivraSSvrProxyConnect& GetConnection() const { return *connection_; }

private:
    bool Exchange(SoapCommand& command, SoapUserContext* context, bool report);

    KivraSSvrProxyConnect* connection_;
    SoapFailure failure_;
    std::exception_ptr thrown_;
};
