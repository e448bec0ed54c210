#pragma once
// One connection of the stand-in content server: a copy of the listening context that reads a
// request, records it and writes the answer.

#include "soapKivraSSvrService.h"

#include <string>

class ContentServer;

class ContentServerConnection : public KivraSSvrService
{
public:
    explicit ContentServerConnection(ContentServer& server);
    // A connection for the socket the listening context has just accepted.
    ContentServerConnection(ContentServer& server, const ContentServerConnection& listening);

    // Reading a request ends at its announced length: one cut short gets its fault at once.
    int serve() override;
    int ExecCommand(norlas__CRequest* command, norlas__CResponseData*& data) override;
    int testConnection(int& value) override;

private:
    // False when the wait for a stalled answer ended without one (client gone, server stopping).
    bool HoldAnswerBack(int32_t commandType);
    static int ParseHeader(struct soap* context, const char* key, const char* value);
    static size_t ReadAttachment(struct soap* context, void* handle, char* buffer, size_t count);
    void BeginRequest();
    struct RecordedRequest Record(const char* operation, const norlas__CRequest* command);

    ContentServer& server_;
    std::string contentEncoding_;
    std::string transferEncoding_;
    size_t cutAfterBytes_ = 0; // 0: attachments are sent whole
    size_t bytesSent_ = 0;
};
