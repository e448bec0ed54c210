#pragma once
// A configured client connection to the content server's service: chunked, deflate-compressed
// requests, attachments streamed to and from files, time-outs from the client configuration, and
// TLS that verifies the server, at the endpoint made from HOST.Host and HOST.Port. What one
// exchange reads is kept apart from the earlier answers, so that a failed exchange gives it all back.

#include "soap/access/SoapExchangeMemory.h"
#include "soapKivraSSvrProxy.h"

#include <string>

class SoapStreamedList;

class KivraSSvrProxyConnect : public KivraSSvrProxy
{
public:
    explicit KivraSSvrProxyConnect(bool useHttps);
    ~KivraSSvrProxyConnect() override;
    KivraSSvrProxyConnect(const KivraSSvrProxyConnect&) = delete;
    KivraSSvrProxyConnect& operator=(const KivraSSvrProxyConnect&) = delete;

    // Points the endpoint at the same host and port over HTTP or HTTPS.
    void SetTransport(bool useHttps);
    bool UsesHttps() const { return useHttps_ != 0; }
    const char* GetEndpoint() const { return endpoint_; }
    // The list of the response's data that the next exchanges stream; null for none.
    void SetStreamedList(const SoapStreamedList* list) { streamedList_ = list; }

    // The reply read (its list streamed), then its items judged before anything is built of them,
    // then the list's entries kept whole handed over as it asks (SoapKeptEntries.h).
    int recv_ExecCommand(norlas__CResponseData*& data) override;

    // One exchange's memory: from BeginExchange on, what the context held before (earlier answers,
    // the header) is held apart, and the exchange ends with KeepExchange or Abandon.
    void BeginExchange();
    // The exchange's answer stays, beside the earlier ones, for the caller to read.
    void KeepExchange();
    // After an exchange that failed, perhaps in the middle of an answer: the connection is closed
    // and everything the exchange read or left half-built is freed, so that the next exchange
    // starts clean and the host has the memory it had before; earlier answers stay. Outside an
    // exchange it only closes the connection.
    void Abandon();

private:
    static constexpr int kEndpointSize = 256;

    char endpoint_[kEndpointSize] = {};
    std::wstring host_;
    int port_ = 0;
    int useHttps_ = 0;
    const SoapStreamedList* streamedList_ = nullptr;
    SoapExchangeMemory earlier_;
    bool exchanging_ = false;
    // The header of the earlier exchanges, held apart with them.
    SOAP_ENV__Header* earlierHeader_ = nullptr;
};
