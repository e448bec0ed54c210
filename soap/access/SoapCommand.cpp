/*
 * Keeps one request and at most one response, and reads the error and information values by their
 * position in item arrays. A derived operation fills the parameters, PrepareRequest completes them
 * before sending, and SetResponse stores the answer that the getters read. Until a response is
 * set, those getters return null, false, zero or empty text. Ownership is settled separately for
 * request and response, and the destructor goes by the two flags alone.
 */
#include "soap/access/SoapCommand.h"

#include "soap/access/SoapCommandNames.h"

SoapCommand::SoapCommand(int32_t operationCode, norlas__CRequest* request)
    : request_(request), operationCode_(operationCode), ownsRequest_(request == nullptr)
{
    if (request_ == nullptr)
    {
        request_ = new norlas__CRequest();
        request_->mCommandType = operationCode;
    }
}

SoapCommand::~SoapCommand()
{
    // A borrowed request is left alone, so it has to outlive the command.
    if (ownsRequest_)
        delete request_;
    // A response of an exchange belongs to the connection's context.
    if (ownsResponse_)
        delete response_;
}

std::wstring SoapCommand::GetCommandName() const
{
    return SoapCommandNames::Lookup(operationCode_);
}

norlas__CRequest* SoapCommand::PrepareRequest()
{
    FillEmptyItems(request_->mParams);
    FillEmptyItems(request_->mExtraData);
    return request_;
}

void SoapCommand::StreamList(int position, SoapStreamedList::Consumer consumer, KeptEntries kept)
{
    streamedList_ = std::make_unique<SoapStreamedList>(position, std::move(consumer), kept);
}

void SoapCommand::SetResponse(norlas__CResponseData* response)
{
    // Setting the same response again must not delete it, because the pointer is stored once more
    // just below.
    if (ownsResponse_ && response != response_)
        delete response_;
    response_ = response;
    // A response without a context was not allocated by one, so nobody else would free it and the
    // command takes it over.
    ownsResponse_ = response_ != nullptr && response_->soap == nullptr;
    if (response_ != nullptr)
        response_->mCommandType = operationCode_;
}

norlas__array* SoapCommand::GetUpdateGroup() const
{
    return response_ != nullptr ? response_->mUpdateGroup : nullptr;
}

bool SoapCommand::HasError() const
{
    return response_ != nullptr && response_->mError != nullptr;
}

int32_t SoapCommand::GetErrorCode() const
{
    return response_ != nullptr ? GetIntItem(response_->mError, 0) : 0;
}

std::wstring SoapCommand::GetErrorText() const
{
    return response_ != nullptr ? GetTextItem(response_->mError, 1) : std::wstring();
}

int SoapCommand::GetInfoCount() const
{
    // Codes and texts alternate, so five items count as two pairs and the odd last one is left
    // out.
    return response_ != nullptr ? ItemCount(response_->mInfo) / 2 : 0;
}

int32_t SoapCommand::GetInfoCode(int index) const
{
    // Pair 3 has its code at item 6 and its text at item 7.
    return response_ != nullptr && index >= 0 ? GetIntItem(response_->mInfo, 2 * index) : 0;
}

std::wstring SoapCommand::GetInfoText(int index) const
{
    return response_ != nullptr && index >= 0 ? GetTextItem(response_->mInfo, 2 * index + 1) : std::wstring();
}

void SoapCommand::SetUserId(int32_t userId)
{
    if (request_ != nullptr)
        request_->mIdUsuario = userId;
}

void SoapCommand::SetTransactionStart()
{
    // Unlike a step (2) or an end (3), a start leaves the transaction id as it was.
    if (request_ != nullptr)
        request_->mTransaction = 1;
}

void SoapCommand::SetTransactionStep(int32_t transactionId)
{
    if (request_ == nullptr)
        return;
    request_->mTransaction = 2;
    request_->mTransactionId = transactionId;
}

void SoapCommand::SetTransactionEnd(int32_t transactionId)
{
    if (request_ == nullptr)
        return;
    request_->mTransaction = 3;
    request_->mTransactionId = transactionId;
}

void SoapCommand::SetNonOwnedTransaction(bool nonOwned)
{
    if (request_ != nullptr)
        request_->mNonOwnedTransaction = nonOwned;
}

void SoapCommand::CreateParams(int count)
{
    // An array that is already there stays as it is, so a second call with another count changes
    // nothing.
    if (!ownsRequest_ || request_->mParams != nullptr)
        return;
    request_->mParams = soap_new_norlas__array(nullptr, -1);
    ResizeItems(request_->mParams, count);
}
