#pragma once
// The base of every server operation: the request of the generic command operation, its
// operation code and, after TarvoServerCall::Perform, the response with the error, the
// information pairs and the update group.

#include "soap/access/SoapStreamedList.h"
#include "soap/records/NorlasItemAccess.h"

#include <cstdint>
#include <memory>
#include <string>

class SoapCommand
{
public:
    // With a request the command borrows it; without one it makes and owns a new request for the
    // operation code.
    explicit SoapCommand(int32_t operationCode, norlas__CRequest* request = nullptr);
    virtual ~SoapCommand();
    SoapCommand(const SoapCommand&) = delete;
    SoapCommand& operator=(const SoapCommand&) = delete;

    // The operation's display name.
    virtual std::wstring GetCommandName() const;
    // What a user may do when the answer is refused for the memory it would take (ask for less of
    // it, say), said after the refusal's words; empty for nothing.
    virtual std::string LargeAnswerAdvice() const { return {}; }

    int32_t GetOperationCode() const { return operationCode_; }
    norlas__CRequest* GetRequest() const { return request_; }
    bool OwnsRequest() const { return ownsRequest_; }

    // Fills every empty slot of the parameters and the extra data with a placeholder, so the
    // server always receives the full count, and returns the request.
    norlas__CRequest* PrepareRequest();

    // The entries of the data's list at the position go to the consumer while the answer is
    // read, and their slots are empty afterwards (see SoapResponseReader.h); the entries the reader
    // keeps whole stay in theirs, and go to the consumer too as `kept` says (SoapStreamedList.h).
    void StreamList(int position, SoapStreamedList::Consumer consumer,
                    KeptEntries kept = KeptEntries::StayInTheirSlots);
    const SoapStreamedList* GetStreamedList() const { return streamedList_.get(); }

    void SetResponse(norlas__CResponseData* response);
    norlas__CResponseData* GetResponse() const { return response_; }
    norlas__array* GetUpdateGroup() const;
    bool HasError() const;
    int32_t GetErrorCode() const;
    std::wstring GetErrorText() const;
    int GetInfoCount() const;
    int32_t GetInfoCode(int index) const;
    std::wstring GetInfoText(int index) const;

    // Replaced by the session's user id when the request is sent.
    void SetUserId(int32_t userId);
    void SetTransactionStart();
    void SetTransactionStep(int32_t transactionId);
    void SetTransactionEnd(int32_t transactionId);
    void SetNonOwnedTransaction(bool nonOwned);

protected:
    // Operation classes: a request this command made gets a parameter array of `count` empty
    // items; a borrowed request is left as it is.
    void CreateParams(int count);
    // The request's parameters and the response's data (null when missing), for the positional
    // setters and getters of the operation classes.
    norlas__array* Params() const { return request_ != nullptr ? request_->mParams : nullptr; }
    norlas__array* Data() const { return response_ != nullptr ? response_->mData : nullptr; }

private:
    norlas__CRequest* request_;
    int32_t operationCode_;
    bool ownsRequest_;
    norlas__CResponseData* response_ = nullptr;
    // Known when the response is set, so the destructor never looks into a response whose
    // connection memory may be gone.
    bool ownsResponse_ = false;
    std::unique_ptr<SoapStreamedList> streamedList_;
};
