#pragma once
// A configured client connection to the content server's service: chunked, deflate-compressed
// requests, attachments streamed to and from files, time-outs from the client configuration, and
// TLS that verifies the server, at the endpoint made from HOST.Host and HOST.Port.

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

    int recv_ExecCommand(norlas__CResponseData*& data) override;

    // After an exchange that threw, perhaps in the middle of an answer: the connection is closed
    // and what the reading left half-built goes, so that the next exchange starts clean. With
    // `freeAnswers` the memory of every answer the context holds goes too.
    void Abandon(bool freeAnswers);

private:
    static constexpr int kEndpointSize = 256;

    char endpoint_[kEndpointSize] = {};
    std::wstring host_;
    int port_ = 0;
    int useHttps_ = 0;
    const SoapStreamedList* streamedList_ = nullptr;
};
