#pragma once
// One unit of document workflow: a derived order's Ejecutar does the whole job on the host's
// main thread and leaves an error code and a message behind. A thread that queued the order
// waits on it; Run answers that waiter once Ejecutar has returned, also when it threw.

#include <cstdint>
#include <semaphore>
#include <string>

class mkivra__Command_Response;

enum KivraOrdenType : int32_t
{
    kOrdenRetirarPagina = 1,
    kOrdenDepositarPagina = 2,
    kOrdenDeshacerRetirarPagina = 18,
    kOrdenCheckoutDocStyles = 23, // also the front-document report
    kOrdenImportDoc = 24,
    kOrdenShowVersionDoc = 27,
    kOrdenCheckinDocStyles = 28,
    kOrdenImportDocStyles = 29,
    kOrdenClientCloseSession = 30,
    kOrdenBookIndesign = 31,
};

class KivraOrden
{
public:
    KivraOrden(int32_t type, bool signalWhenDone);
    virtual ~KivraOrden();
    KivraOrden(const KivraOrden&) = delete;
    KivraOrden& operator=(const KivraOrden&) = delete;

    // The order's work; the base does nothing. Derived orders do not signal: Run does.
    virtual void Ejecutar();
    // Blocks until the order has run.
    virtual void Wait();

    // Runs Ejecutar on the calling thread; an exception becomes error 36 (internal error)
    // with its text. Then answers the waiter: from that moment the waiting thread may destroy
    // the order, so the caller must not touch it again.
    void Run();
    // Answers the waiter with the error without running the order (one taken off the queue that
    // will not run), under the same rule as Run: the caller must not touch it again.
    void AnswerUnrun(int32_t code, const std::wstring& message);

    void SetError(int32_t code, const std::wstring& message);
    void SetErrorCode(int32_t code) { errorCode_ = code; }
    bool HasError() const { return errorCode_ != 0; }
    int32_t GetErrorCode() const { return errorCode_; }
    std::wstring GetMessage() const { return message_; }
    int32_t GetType() const { return type_; }
    bool IsDeleteAfterRun() const { return deleteAfterRun_; }

    // A failed order's code and message become the reply's m-Error, made in the reply's SOAP
    // context (or on the heap when it has none); an order without error leaves the reply as it is.
    void CopyErrorToResponse(mkivra__Command_Response& response) const;

protected:
    void SetDeleteAfterRun(bool value) { deleteAfterRun_ = value; }

private:
    void SignalDone();

    bool signalWhenDone_;
    std::counting_semaphore<> done_{0};
    int32_t type_;
    bool deleteAfterRun_ = false;
    int32_t errorCode_ = 0;
    std::wstring message_;
};
