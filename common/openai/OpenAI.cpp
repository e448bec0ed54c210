/*
 * Posts a JSON request over HTTPS with gSOAP's plain HTTP functions and picks the answer text out
 * of the JSON reply. APICall serialises the request, lets Exchange send it and receive the reply,
 * then checks that reply for errors. One gSOAP context, configured by the constructor, serves the
 * exchanges of a client one after another; its TLS set-up waits for the first of them.
 * ResolveJsonPath stands apart from this: it finds a place in a request tree that the caller can
 * overwrite before sending.
 */
#include "common/openai/OpenAI.h"

#include "common/Logger.h"
#include "common/NorlaException.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "soap/access/SoapClientTransport.h"
#include "soap/access/SoapFaultText.h"

#include <stdsoap2.h>

#include <cctype>
#include <fstream>
#include <sys/socket.h>

JsonNode::JsonNode(juce::var container, juce::Identifier member)
    : container_(std::move(container)), member_(std::move(member))
{
}

// An index of zero or more marks an array element; a member node keeps -1, and Get and Set choose
// by that sign.
JsonNode::JsonNode(juce::var container, int index) : container_(std::move(container)), index_(index) {}

juce::var JsonNode::Get() const
{
    if (index_ >= 0)
        return container_[index_];
    return container_.getProperty(member_, {});
}

void JsonNode::Set(const juce::var& value) const
{
    if (index_ >= 0)
    {
        // The bound is checked because JUCE's Array::set appends when the index lies past the end,
        // which would add an element instead of replacing one.
        if (auto* array = container_.getArray(); array != nullptr && index_ < array->size())
            array->set(index_, value);
    }
    else if (auto* object = container_.getDynamicObject())
        object->setProperty(member_, value);
}

OpenAITransport OpenAITransport::FromConfig()
{
    const TarvoClientConfig& config = TarvoClientConfig::Instance();
    OpenAITransport transport;
    transport.caFile = WideToPath(config.GetCAFile()).string();
    transport.connectTimeoutSeconds = config.GetConnectTimeout();
    transport.receiveTimeoutSeconds = config.GetReceiveTimeout();
    return transport;
}

std::string MaskSecret(std::string text, const std::string& secret)
{
    if (secret.empty())
        return text;
    // Continues behind the three asterisks just written, so a secret that itself consists of
    // asterisks cannot be found in its own mask for ever.
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
}

namespace
{
// The index text of a path: a whole integer, white space around it allowed.
std::optional<int> ReadIndex(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (begin == end)
        return std::nullopt;
    int value = 0;
    for (size_t i = begin; i < end; ++i)
    {
        // The limit is tested before the multiplication: the largest value let through, 100000000,
        // grows to at most 1000000009, which still fits an int. A sign is no digit, so negative
        // indexes are refused.
        if (!std::isdigit(static_cast<unsigned char>(text[i])) || value > 100000000)
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The member must already exist, so a path can name a place in the template but never create one.
std::optional<JsonNode> Member(const juce::var& node, const std::string& name)
{
    const juce::Identifier id(juce::String(Utf8ToWide(name).c_str()));
    if (name.empty() || !node.isObject() || !node.hasProperty(id))
        return std::nullopt;
    return JsonNode(node, id);
}
} // namespace

// Walks the path one character at a time, collecting a name until a separator resolves it against
// the node reached so far. For "a.b[2].c" the "." resolves a, the "[" resolves b, the "]" takes
// element 2 and skips the following ".", and the end of the path resolves c. The result holds the
// last container, shared with root, so setting it changes root's own tree.
std::optional<JsonNode> OpenAI::ResolveJsonPath(const juce::var& root, const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    std::optional<JsonNode> current;
    auto node = [&] { return current ? current->Get() : root; };
    std::string name;
    for (size_t i = 0; i < path.size(); ++i)
    {
        const char c = path[i];
        if (c == '.' || c == '[')
        {
            current = Member(node(), name);
            if (!current)
                return std::nullopt;
            name.clear();
        }
        else if (c == ']')
        {
            const auto index = ReadIndex(name);
            const juce::var array = node();
            if (!index || !array.isArray() || *index >= array.size())
                return std::nullopt;
            current = JsonNode(array, *index);
            name.clear();
            if (i + 1 == path.size())
                break;
            // A bracket must be followed by "." or the end, so "a[1][2]" is refused. An array
            // within an array is written "a[1].[2]"; its "[" is skipped below, because it would
            // otherwise look up an empty member name.
            if (path[i + 1] != '.')
                return std::nullopt;
            ++i;
            if (i + 1 < path.size() && path[i + 1] == '[')
                ++i;
        }
        else
            name += c;
    }
    if (!name.empty())
        current = Member(node(), name);
    return current;
}

OpenAI::OpenAI(OpenAITransport transport) : context_(soap_new()), transport_(std::move(transport))
{
    if (context_ == nullptr)
        throw NorlaAIException("The HTTPS client could not be made");
    // Loading the certificate authorities takes tens of milliseconds, and most clients are made
    // only to learn whether the service is set up: they are loaded by the first exchange. A named
    // file that cannot be read is still an error of the making.
    if (!transport_.caFile.empty() && !std::ifstream(transport_.caFile).good())
    {
        // The destructor does not run when the constructor throws, so the context has to be
        // released here.
        soap_free(context_);
        throw NorlaAIException("The certificate authorities could not be loaded");
    }
    context_->connect_timeout = transport_.connectTimeoutSeconds;
    context_->send_timeout = transport_.receiveTimeoutSeconds;
    context_->recv_timeout = transport_.receiveTimeoutSeconds;
    context_->recv_maxlength = transport_.maxReplyBytes;
    // Sending on a connection the server has closed then returns an error instead of raising
    // SIGPIPE, which would end the process.
    context_->socket_flags = MSG_NOSIGNAL;
}

void OpenAI::SetUpTlsOnce()
{
    if (tlsReady_)
        return;
    SoapTransportSettings tls;
    tls.caFile = transport_.caFile;
    if (!SoapClientTransport::SetUpTls(context_, tls))
    {
        // The fault text is copied out before soap_end releases the context's data. The ready flag
        // stays unset, so the next exchange tries the set-up again.
        const std::string fault = WideToUtf8(FormatSoapFault(context_, L""));
        soap_end(context_);
        throw NorlaAIException(fault.empty() ? "The certificate authorities could not be loaded" : fault);
    }
    tlsReady_ = true;
}

OpenAI::~OpenAI()
{
    // gSOAP's order: the managed objects, then the remaining data, and the context itself last.
    soap_destroy(context_);
    soap_end(context_);
    soap_free(context_);
}

std::string OpenAI::Exchange(const std::string& body, const std::string& url, const std::string& key)
{
    SetUpTlsOnce();
    struct soap* soap = context_;
    // The context borrows the key's characters instead of copying them; the pointer is cleared
    // after the exchange, before the key can go away.
    soap->bearer = key.c_str();
    soap->http_content = "application/json; charset=utf-8";
    Logger::Instance().LogFormat(Logger::Info, "POST {} (Authorization: Bearer ***, {} bytes)", url,
                                 body.size());

    // The counting pass: in this mode gSOAP needs the body's length for the header, so the body
    // goes through once to be counted and once more to be sent.
    bool sent = soap_begin_count(soap) == SOAP_OK;
    if (sent && (soap->mode & SOAP_IO_LENGTH) != 0)
        sent = soap_send_raw(soap, body.data(), body.size()) == SOAP_OK;
    // The chain stops at the first failing step, whose code stays in soap->error for the check
    // below. SOAP_POST_FILE makes gSOAP send the content type set above.
    sent = sent && soap_end_count(soap) == SOAP_OK &&
           soap_connect_command(soap, SOAP_POST_FILE, url.c_str(), nullptr) == SOAP_OK &&
           soap_send_raw(soap, body.data(), body.size()) == SOAP_OK && soap_end_send(soap) == SOAP_OK;
    std::string reply;
    if (sent && soap_begin_recv(soap) == SOAP_OK)
    {
        size_t length = 0;
        // The body lies in memory owned by the context, so it is copied before soap_end.
        if (const char* text = soap_http_get_body(soap, &length))
            reply.assign(text, length);
        soap_end_recv(soap);
    }
    soap->bearer = nullptr;
    if (soap->error != SOAP_OK)
    {
        std::string fault = WideToUtf8(FormatSoapFault(soap, L""));
        if (fault.empty())
            fault = "The service could not be reached";
        // Closed and cleared on failure as on success, so that the next exchange starts on a new
        // connection.
        soap_closesock(soap);
        soap_end(soap);
        throw NorlaAIException(MaskSecret(fault, key));
    }
    soap_closesock(soap);
    soap_end(soap);
    return reply;
}

std::string OpenAI::APICall(const juce::var& request, const std::string& url, const std::string& key)
{
    const std::string body = juce::JSON::toString(request, true).toStdString();
    const std::string replyText = Exchange(body, url, key);

    juce::var reply;
    const juce::Result parsed = juce::JSON::parse(juce::String(Utf8ToWide(replyText).c_str()), reply);
    if (parsed.failed())
        throw NorlaAIException(
            MaskSecret("The reply is not JSON: " + parsed.getErrorMessage().toStdString(), key));
    // The whole reply becomes the error text, masked because a service may quote the key it was
    // sent.
    if (reply.hasProperty("error"))
        throw NorlaAIException(MaskSecret(juce::JSON::toString(reply, true).toStdString(), key));
    const juce::var content = reply["choices"][0]["message"]["content"];
    // A content that is not a string, such as null, gives an empty text rather than an error.
    return content.isString() ? content.toString().toStdString() : std::string();
}
