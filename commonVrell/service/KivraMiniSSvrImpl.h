#pragma once
// The plug-in's own SOAP service for the companion application: one listener thread bound to
// the loopback address accepts connections, and each connection is served on a thread of its
// own (MiniSoapThread), which may wait there for the main thread to run the request's order.
// Only connections from 127.0.0.1 are served; any other peer is dropped unanswered, and so is
// every connection beyond the number served at once.

#include "commonVrell/service/KivraMiniSSvrOperations.h"
#include "soap/access/SoapInboundLimits.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>

class MiniSoapConnections;

class KivraMiniSSvrImpl : public KivraMiniSSvrOperations
{
public:
    // Every name of the host is bound as the loopback address.
    KivraMiniSSvrImpl(std::string host, int32_t port, int32_t backlog);
    // Stops the listener when it still runs.
    ~KivraMiniSSvrImpl() override;

    // Starts the listener; true once it listens. False when the port cannot be bound or the
    // listener gave no answer within 10 seconds; the reason is GetLastError's. Call it once.
    bool Start();
    // Ends the listener and every connection being served (MiniSoapConnections::EndAll) and joins
    // their threads: none runs on once it returns.
    void Stop();
    std::wstring GetLastError() const;

    // The port it listens on (the one asked for, or the one the system chose for port 0).
    int32_t GetPort() const { return boundPort_; }
    // Longest silence of a client while its request is read or its reply written, and the time
    // a whole request may take to arrive. Set before Start.
    void SetIoTimeout(std::chrono::milliseconds stall) { limits_.stall = stall; }
    void SetRequestDeadline(std::chrono::milliseconds deadline) { limits_.deadline = deadline; }
    // Connections being served now.
    int CountConnections() const;

private:
    void Listen();
    void Accepted();
    void ReportFault(bool show);

    std::thread listener_;
    int32_t port_;
    int32_t backlog_;
    std::atomic<bool> quit_{false};
    std::counting_semaphore<> bindResult_{0};
    std::atomic<bool> bound_{false};
    int32_t boundPort_ = 0;
    SoapInboundLimits limits_;
    mutable std::mutex lastErrorLock_;
    std::wstring lastError_;
    std::unique_ptr<MiniSoapConnections> connections_;
};
