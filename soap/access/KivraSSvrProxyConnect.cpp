#include "soap/access/KivraSSvrProxyConnect.h"

#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "soap/access/SoapAnswerItems.h"
#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapAnswerRefusal.h"
#include "soap/access/SoapClientTransport.h"
#include "soap/access/SoapKeptEntries.h"
#include "soap/access/SoapResponseReader.h"
#include "soap/access/SoapStreamedList.h"

#include <cstring>

#include <fmt/format.h>

namespace
{
SoapTransportSettings TransportSettings(const TarvoClientConfig& config)
{
    SoapTransportSettings settings;
    settings.connectTimeoutSeconds = config.GetConnectTimeout();
    settings.sendTimeoutSeconds = config.GetSendTimeout();
    settings.receiveTimeoutSeconds = config.GetReceiveTimeout();
    settings.caFile = WideToPath(config.GetCAFile()).string();
    settings.answerBounds.receiveTimeoutSetting =
        fmt::format("HOST.ReceiveTimeout in {}", config.Path().string());
    return settings;
}
} // namespace

KivraSSvrProxyConnect::KivraSSvrProxyConnect(bool useHttps) : KivraSSvrProxy(SOAP_IO_CHUNK, SOAP_IO_CHUNK)
{
    const TarvoClientConfig& config = TarvoClientConfig::Instance();
    host_ = config.GetHost();
    port_ = config.GetPort();
    SetTransport(useHttps);

    const SoapTransportSettings settings = TransportSettings(config);
    SoapClientTransport::Configure(this, settings);
    recv_maxlength = 0; // a response may be as large as the files it carries
    if (useHttps)
        SoapClientTransport::SetUpTls(this, settings);
}

KivraSSvrProxyConnect::~KivraSSvrProxyConnect() = default;

void KivraSSvrProxyConnect::SetTransport(bool useHttps)
{
    useHttps_ = useHttps ? 1 : 0;
    const std::string endpoint =
        fmt::format("{}://{}:{:d}", useHttps ? "https" : "http", WideToUtf8(host_), port_);
    const size_t length = std::min(endpoint.size(), static_cast<size_t>(kEndpointSize - 1));
    std::memcpy(endpoint_, endpoint.data(), length);
    endpoint_[length] = '\0';
    soap_endpoint = endpoint_;
}

int KivraSSvrProxyConnect::recv_ExecCommand(norlas__CResponseData*& data)
{
    // A reply without a list to stream is read by the same reader, which saves its lists without
    // walking every id of the message for each item: no list is at a position below 0.
    static const SoapStreamedList kNoList(-1, [](int, norlas__array*) {});
    const int result =
        ReceiveExecCommandReply(this, streamedList_ != nullptr ? streamedList_ : &kNoList, data);
    if (result == SOAP_MISSING_ID)
        return RefuseReadAnswer(this, AnswerRefusal::Unresolved,
                                fmt::format("\"#{:.64}\", the id of no value in the message", id));
    if (result != SOAP_OK || data == nullptr)
        return result;
    if (const int judged = JudgeAnswerItems(this, *data); judged != SOAP_OK)
    {
        data = nullptr;
        return judged;
    }
    if (streamedList_ != nullptr)
        if (const int handed = HandOverKeptEntries(this, *data, *streamedList_); handed != SOAP_OK)
        {
            data = nullptr;
            return handed;
        }
    return SOAP_OK;
}

void KivraSSvrProxyConnect::BeginExchange()
{
    earlierHeader_ = header;
    earlier_.HoldApart(this);
    exchanging_ = true;
}

void KivraSSvrProxyConnect::KeepExchange()
{
    if (!exchanging_)
        return;
    earlier_.GiveBack(this);
    exchanging_ = false;
}

void KivraSSvrProxyConnect::Abandon()
{
    user = nullptr;
    streamedList_ = nullptr;
    soap_force_closesock(this);
    // Ends a decompression cut short as well.
    soap_closesock(this);
    soap_free_temp(this);
    if (exchanging_)
    {
        // The context manages only what the exchange took: its answer, its fault, a header it
        // made or read.
        destroy();
        fault = nullptr;
        header = earlierHeader_;
        earlier_.GiveBack(this);
        exchanging_ = false;
    }
    error = SOAP_OK;
}
