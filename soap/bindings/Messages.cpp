// Hand-written members of the message classes: construction values and what a free-standing
// message frees. Objects of a SOAP context are freed by the context.
#include "soap/bindings/MiniCommandExecutors.h"
#include "soap/bindings/SoapBindings.h"

#include "common/DisplayTextLimit.h"
#include "common/TextConversions.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <new>

namespace
{
// The objects come from new and the table of pointers from malloc, so each is freed its own way.
// Null slots are harmless, and with a count of 0 only the table is freed.
template <class T>
void DeleteBlock(int count, T** block)
{
    for (int i = 0; i < count; ++i)
        delete block[i];
    std::free(block);
}

std::mutex& ExecutorsLock()
{
    static std::mutex lock;
    return lock;
}

// Built on first use, so an executor can be registered even while other statics are being
// initialised. Callers hold ExecutorsLock for as long as they use the map or an iterator into it.
std::map<long, MiniCommandExecutor>& Executors()
{
    static std::map<long, MiniCommandExecutor> executors;
    return executors;
}
} // namespace

// soap starts null, so a request made with plain new counts as free-standing, and its destructor
// deletes the three pointers it holds.
norlas__CRequest::norlas__CRequest()
    : mIdSesion(0), mIdUsuario(0), mCommandType(0), mTransaction(0), mTransactionId(0), mParams(nullptr),
      mExtraData(nullptr), mSessionNeeded(true), mIsQueued(false), mQueuedCommandId(0),
      mNonOwnedTransaction(false), mClientVersion(nullptr), soap(nullptr)
{
}

norlas__CRequest::~norlas__CRequest()
{
    if (soap != nullptr)
        return;
    delete mParams;
    delete mExtraData;
    delete mClientVersion;
}

void norlas__CRequest::SetClientVersion(const std::string& version)
{
    // A second call reuses the string object. When none can be allocated, the request simply goes
    // without a version.
    if (mClientVersion == nullptr)
        mClientVersion = soap_new_xsd__string_(soap, -1);
    if (mClientVersion != nullptr)
        mClientVersion->__item = Utf8ToWide(version);
}

norlas__CResponseData::~norlas__CResponseData()
{
    if (soap != nullptr)
        return;
    // Each array deletes its own items and slot table in its destructor; null ones are skipped by
    // delete.
    for (norlas__array* array : {mData, mUpdateGroup, mError, mWarnings, mInfo, mStatus})
        delete array;
}

nskivra__Command_Response::~nskivra__Command_Response()
{
    if (soap != nullptr)
        return;
    delete m_Error;
    DeleteBlock(__sizeWarnings, m_Warnings);
    DeleteBlock(__sizeInformacion, m_Informacion);
    delete m_UpdateGroup;
}

void nskivra__Command_Response::Refresh() {}

nskivra__Command_Response* nskivra__Command_Request::Execute()
{
    return nullptr;
}

mkivra__Command_Response::~mkivra__Command_Response()
{
    if (soap != nullptr)
        return;
    delete m_Error;
    DeleteBlock(__sizeWarnings, m_Warnings);
    DeleteBlock(__sizeInformacion, m_Informacion);
}

void SetReplyError(mkivra__Command_Response& response, int32_t code, const std::wstring& text)
{
    mkivra__Info* error = nullptr;
    if (response.soap != nullptr)
    {
        error = soap_new_mkivra__Info(response.soap, -1);
        if (error == nullptr)
            throw std::bad_alloc();
    }
    else
    {
        // Allocated before the old error is deleted: if new throws, the reply still has the error
        // it had.
        error = new mkivra__Info();
        delete response.m_Error;
    }
    error->m_Codigo = code;
    // Names from outside echoed in an error keep the reply small; the whole text is logged.
    error->m_Descripcion = LimitDisplayText(text);
    response.m_Error = error;
}

mkivra__Command_Response* mkivra__Command_Request::Execute()
{
    // The executor is copied under the lock and run after it is released. The mutex is not
    // recursive, so an executor that registers another or executes a further request would
    // otherwise block itself; the copy also stays valid if its entry is replaced meanwhile.
    MiniCommandExecutor executor;
    {
        std::lock_guard<std::mutex> guard(ExecutorsLock());
        auto found = Executors().find(soap_type());
        if (found == Executors().end())
            return nullptr;
        executor = found->second;
    }
    return executor(*this);
}

// Returns a copy, empty when none is installed. Handing that result back to SetMiniCommandExecutor
// restores either state, since an empty one erases the entry.
MiniCommandExecutor GetMiniCommandExecutor(long requestType)
{
    std::lock_guard<std::mutex> guard(ExecutorsLock());
    auto found = Executors().find(requestType);
    return found == Executors().end() ? MiniCommandExecutor() : found->second;
}

void SetMiniCommandExecutor(long requestType, MiniCommandExecutor executor)
{
    std::lock_guard<std::mutex> guard(ExecutorsLock());
    // Empty functions are never stored, so whatever Execute finds in the map can be called;
    // calling an empty one would throw.
    if (executor)
        Executors()[requestType] = std::move(executor);
    else
        Executors().erase(requestType);
}

// m_nSuccess starts at -1 in these replies, so one that was never filled in differs from one set
// to 0.
mkivra__RetirarPagina_Response::mkivra__RetirarPagina_Response() : m_nSuccess(-1), m_Hwnd(0) {}

mkivra__CheckoutDocStyles_Response::mkivra__CheckoutDocStyles_Response() : m_nSuccess(-1), m_Hwnd(0) {}

mkivra__DepositarPagina_Response::mkivra__DepositarPagina_Response() : m_nSuccess(-1), m_Hwnd(0) {}

mkivra__BookInDesign_Response::mkivra__BookInDesign_Response() : m_nSuccess(-1), m_Hwnd(0) {}

// The page count and pointer start as an empty list and must be changed together.
mkivra__DepositarPagina_Request::mkivra__DepositarPagina_Request()
    : m_IDPag(-1), m_CheckoutLayout(true), m_CheckoutContent(true), m_Revision(false), __sizePaginas(0),
      m_Paginas(nullptr)
{
}
