#pragma once
// A stand-in for the editorial content server: answers the generic command operation and the
// connection probe over HTTP or HTTPS on 127.0.0.1, records every request, and answers each
// command type from a test's script, a registered handler, or with a "not supported" error.

#include "tools/content-server/FixtureStore.h"
#include "tools/content-server/WireItem.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class ContentServerConnection;

struct ContentServerOptions
{
    uint16_t port = 0;             // 0: any free port
    std::filesystem::path fixture; // empty: start with no objects
    // Further fixture folders, each adding to and replacing what the ones before hold.
    std::vector<std::filesystem::path> moreFixtures;
    std::filesystem::path certificate; // PEM; with key: HTTPS
    std::filesystem::path key;
};

struct RecordedHeader
{
    unsigned int sessionId = 0;
    bool compressedResponse = false;
    unsigned int userId = 0;
};

struct RecordedRequest
{
    std::string operation; // "ExecCommand" or "testConnection"
    int soapVersion = 0;   // 1 or 2
    std::string contentEncoding;
    std::string transferEncoding;
    std::optional<RecordedHeader> header;
    int32_t commandType = 0;
    int32_t sessionId = 0;
    int32_t userId = 0;
    int32_t transaction = 0;
    int32_t transactionId = 0;
    bool sessionNeeded = false;
    bool isQueued = false;
    int32_t queuedCommandId = 0;
    bool nonOwnedTransaction = false;
    std::optional<std::wstring> clientVersion;
    WireItem params;                   // Missing when the request had none
    WireItem extraData;                // Missing when the request had none
    std::vector<WireFile> attachments; // every DIME attachment, with its bytes
};

using InfoList = std::vector<std::pair<int32_t, std::wstring>>;

// What the server answers to one command.
struct ScriptedReply
{
    WireItem data;                                         // mData; Missing leaves it out
    WireItem updateGroup;                                  // mUpdateGroup
    std::optional<std::pair<int32_t, std::wstring>> error; // mError: code and text
    InfoList warnings;                                     // mWarnings: code and text pairs
    InfoList information;                                  // mInfo: code and text pairs
    int32_t transactionId = 0;                             // mTransactionId
    // Attached files are named in their DIME options ("name:size", or WireFile::options when set);
    // false sends them without options.
    bool nameAttachments = true;
    // Places of mData (positions, the outermost first: {2, 3} is item 3 of the list at 2) that
    // hold the item of another place, each pair as {place, the other place}: the answer writes
    // that item once, with an id, and refers to it from the other places, as SOAP encoding
    // writes a value met more than once (multi-reference).
    std::vector<std::pair<std::vector<int>, std::vector<int>>> sharedItems;
};

// A failure of the exchange itself.
struct ScriptedFault
{
    enum class Kind
    {
        SoapFault,       // a SOAP fault with code, subcode, reason and detail
        CloseConnection, // the connection closes without an answer
        CutAttachments,  // the answer breaks off after so many bytes of its attachments
        Stall,           // the answer is held back until the client gives up or the fault is cleared
        Outage,          // held back as Stall, and the server's outage handler is told to stop it
    };
    Kind kind = Kind::SoapFault;
    bool receiver = true; // SOAP-ENV:Receiver, else SOAP-ENV:Sender
    std::string subcode;  // a QName, e.g. "nskivra:Busy"; empty for none
    std::string reason;
    std::string detail; // literal XML
    size_t cutAfterBytes = 0;
};

using CommandHandler =
    std::function<void(const RecordedRequest& request, ScriptedReply& reply, FixtureStore& store)>;

class ContentServer
{
public:
    explicit ContentServer(ContentServerOptions options);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Binds 127.0.0.1 and starts serving; throws std::runtime_error when it cannot.
    void Start();
    void Stop();
    uint16_t Port() const { return port_; }
    std::string Endpoint() const;
    FixtureStore& Store() { return store_; }

    void SetHandler(int32_t commandType, CommandHandler handler);
    void ScriptReply(int32_t commandType, ScriptedReply reply);
    void ScriptFault(int32_t commandType, ScriptedFault fault);
    void ClearScript(int32_t commandType);
    // Called on a connection's thread when a command meets an Outage fault; it must not stop the
    // server on that thread (Stop waits for the connection) but may have another one do it.
    void SetOutageHandler(std::function<void(int32_t commandType)> handler);
    // Back to the state of a server just started: no handler, scripted reply or fault, no
    // request recorded, nothing but the fixture loaded from the options.
    void Reset();

    std::vector<RecordedRequest> Requests() const;
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    void ClearRequests();
    // Appends one line per request to a file (for the server as a process).
    void SetRecordFile(const std::filesystem::path& file);

private:
    friend class ContentServerConnection;

    void Listen();
    void Serve(ContentServerConnection* connection);
    void Record(const RecordedRequest& request);
    std::optional<ScriptedFault> FaultFor(int32_t commandType) const;
    void ReportOutage(int32_t commandType);
    ScriptedReply ReplyFor(const RecordedRequest& request);

    ContentServerOptions options_;
    FixtureStore store_;
    bool tls_ = false;
    uint16_t port_ = 0;
    std::unique_ptr<ContentServerConnection> master_;
    std::thread listener_;
    std::atomic<bool> quit_{false};

    mutable std::mutex connectionsLock_;
    std::condition_variable connectionEnded_;
    std::map<ContentServerConnection*, std::thread> connections_;
    std::vector<std::thread> finished_; // ended, to be joined

    mutable std::mutex scriptLock_;
    std::map<int32_t, CommandHandler> handlers_;
    std::map<int32_t, ScriptedReply> replies_;
    std::map<int32_t, ScriptedFault> faults_;
    std::function<void(int32_t)> outageHandler_;

    mutable std::mutex recordLock_;
    mutable std::condition_variable recorded_;
    std::vector<RecordedRequest> requests_;
    std::ofstream recordFile_;
};

// One line describing a recorded request.
std::string Describe(const RecordedRequest& request);
