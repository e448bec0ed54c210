/*
 * Carries a scripted answer or failure over one SOAP connection and records what the client sent.
 * While a request is read, the header hook keeps its encodings; ExecCommand then resets the output
 * state, records the request, acts on a scripted fault and finally turns the ScriptedReply into
 * runtime objects owned by the context. The attachment hook runs later, while the runtime sends,
 * so a cut is only armed in ExecCommand and takes effect after it has returned. Scripts, handlers
 * and the stop flag belong to the shared ContentServer, while the encodings and byte counters
 * belong to the connection.
 */
#include "tools/content-server/ContentServerConnection.h"

#include "soap/access/SoapAttachmentStreams.h"
#include "soap/access/SoapInboundLimits.h"
#include "soap/bindings/SoapBindings.h"
#include "soap/records/NorlasItemAccess.h"
#include "tools/content-server/AttachmentCompressibility.h"
#include "tools/content-server/ContentServer.h"

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>

namespace
{
// The callbacks the hooks below pass on to. They are static because the runtime calls plain
// functions, and one saved pair serves all connections.
int (*defaultParseHeader)(struct soap*, const char*, const char*) = nullptr;
size_t (*defaultRead)(struct soap*, void*, char*, size_t) = nullptr;

// Flattens the pairs into one list of alternating codes and texts: {5, "a"}, {7, "b"} becomes 5,
// "a", 7, "b".
norlas__array* InfoArray(struct soap* context, const InfoList& pairs)
{
    std::vector<WireItem> items;
    for (const auto& [code, text] : pairs)
    {
        items.push_back(WireItem::Int(code));
        items.push_back(WireItem::String(text));
    }
    return MakeSoapArray(context, WireItem::Array(std::move(items)));
}

// Walks the tree depth first and appends to the caller's list, so several trees can be gathered
// into one.
void CollectFiles(const WireItem& item, std::vector<std::filesystem::path>& files)
{
    if (item.kind == WireItem::Kind::File)
        files.push_back(item.file.source);
    for (const WireItem& child : item.items)
        CollectFiles(child, files);
}

bool HoldsFiles(const WireItem& item)
{
    return item.kind == WireItem::Kind::File ||
           std::any_of(item.items.begin(), item.items.end(),
                       [](const WireItem& child) { return HoldsFiles(child); });
}

// The server names each attached file in its DIME options: "name:size" unless scripted otherwise.
void NameAttachments(struct soap* context, xsd__anyType* item, const WireItem& wire)
{
    if (item == nullptr)
        return;
    if (item->soap_type() == SOAP_TYPE_norlas__attachedDataFile)
    {
        auto* file = static_cast<norlas__attachedDataFile*>(item);
        // Scripted options win; otherwise the attachment's id is used. With neither, the options
        // stay as they are.
        const char* text = !wire.file.options.empty() ? wire.file.options.c_str()
                           : file->file != nullptr    ? file->file->id
                                                      : nullptr;
        if (file->file != nullptr && text != nullptr)
            file->file->options = soap_dime_option(context, 0, text);
    }
    else if (item->soap_type() == SOAP_TYPE_norlas__array)
    {
        auto* array = static_cast<norlas__array*>(item);
        // The built list and its description are walked in step, so both sizes bound the loop.
        for (int i = 0; i < array->__sizeitem && i < static_cast<int>(wire.items.size()); ++i)
            NameAttachments(context, array->item[i], wire.items[i]);
    }
}
// The slot of the item at the place (positions, the outermost first); throws when there is none.
xsd__anyType** ItemSlot(norlas__array* data, const std::vector<int>& place)
{
    norlas__array* array = data;
    // For {2, 3}, level 0 steps into the list at 2, and level 1, being the last, returns the slot
    // of item 3 there.
    for (size_t level = 0; level < place.size(); ++level)
    {
        const int index = place[level];
        if (array == nullptr || index < 0 || index >= array->__sizeitem)
            throw std::runtime_error("a shared item's place is not in the answer");
        if (level + 1 == place.size())
            return &array->item[index];
        array = GetSubArray(array, index);
    }
    // Reached only for an empty place, since the last level of any other place returns or throws.
    throw std::runtime_error("a shared item's place is empty");
}

// Each place given the very item of its other place, so that the answer refers to one value.
void ShareItems(norlas__array* data, const ScriptedReply& reply)
{
    // Only the pointer is copied, so both slots name one object. Pairs apply in order, and a later
    // pair sees what earlier ones changed.
    for (const auto& [place, other] : reply.sharedItems)
        *ItemSlot(data, place) = *ItemSlot(data, other);
}

// A list that holds no value in two places and no attached file. Before it writes an answer the
// runtime enters every value in a table, to write a value met twice once with references to it;
// the table has 4096 chains, each walked whenever a value is entered or written, so a page of
// tens of thousands of records (millions of values) took minutes to write. Below this list it
// would find no value held twice: it is kept from looking, and writes the same answer at once.
class ListOfUnsharedItems : public norlas__array
{
public:
    // Copies the list's own fields, so the size and the pointer to the items are shared with the
    // original, which must live as long.
    explicit ListOfUnsharedItems(const norlas__array& list) : norlas__array(list) {}
    void soap_serialize(struct soap*) const override {}
};

int DeleteListOfUnsharedItems(struct soap*, struct soap_clist* link)
{
    // The link holds an untyped pointer registered under the base list's type, so the cast must
    // name the class that was really allocated.
    delete static_cast<ListOfUnsharedItems*>(link->ptr);
    return SOAP_OK;
}

// The list as a ListOfUnsharedItems, the context's to delete as the list is; its items stay the
// list's.
norlas__array* AsListOfUnsharedItems(struct soap* context, const norlas__array* list)
{
    if (list == nullptr)
        return nullptr;
    struct soap_clist* link = soap_link(context, SOAP_TYPE_norlas__array, -1, DeleteListOfUnsharedItems);
    if (link == nullptr)
        throw std::bad_alloc();
    auto* unshared = new ListOfUnsharedItems(*list);
    link->ptr = unshared;
    return unshared;
}
} // namespace

ContentServerConnection::ContentServerConnection(ContentServer& server) : KivraSSvrService(), server_(server)
{
    // Saved only once, while the field still holds the runtime's own parser. Saving it after the
    // hook is in place would make ParseHeader call itself without end.
    if (defaultParseHeader == nullptr)
        defaultParseHeader = fparsehdr;
    fparsehdr = ParseHeader;
    SoapAttachmentStreams::InstallSending(this);
    // Read after InstallSending, so that the hook wraps whatever reader is in place once sending
    // has been set up.
    if (defaultRead == nullptr)
        defaultRead = fdimeread;
    fdimeread = ReadAttachment;
}

ContentServerConnection::ContentServerConnection(ContentServer& server,
                                                 const ContentServerConnection& listening)
    : KivraSSvrService(), server_(server)
{
    // Releases the context the base constructor has just set up before the listening one is copied
    // over it. The copy brings the hooks along, so they are not installed again here.
    soap_done(this);
    soap_copy_context(this, &listening);
    master = SOAP_INVALID_SOCKET; // the listening context keeps the listening socket
}

int ContentServerConnection::serve()
{
    return ServeWithinLimits(*this);
}

void ContentServerConnection::BeginRequest()
{
    // A kept-alive connection serves several requests, and output modes set for one answer would
    // otherwise carry over to the next, as would a cut and its byte count.
    soap_clr_omode(this, SOAP_ENC_DIME | SOAP_ENC_ZLIB);
    cutAfterBytes_ = 0;
    bytesSent_ = 0;
}

int ContentServerConnection::ParseHeader(struct soap* context, const char* key, const char* value)
{
    auto* self = static_cast<ContentServerConnection*>(context);
    if (strcasecmp(key, "Content-Encoding") == 0)
        self->contentEncoding_ = value;
    else if (strcasecmp(key, "Transfer-Encoding") == 0)
        self->transferEncoding_ = value;
    // The runtime still has to see each header, including the two noted here, to read the body
    // correctly.
    return defaultParseHeader(context, key, value);
}

size_t ContentServerConnection::ReadAttachment(struct soap* context, void* handle, char* buffer, size_t count)
{
    auto* self = static_cast<ContentServerConnection*>(context);
    if (self->cutAfterBytes_ > 0)
    {
        // The count runs over all attachments of the answer. With a cut at 10 and reads of 8, the
        // first read gives 8, the second is trimmed to 2, and the third shuts the socket down.
        if (self->bytesSent_ >= self->cutAfterBytes_)
        {
            // Break the exchange off for the peer; the runtime then gives up sending.
            ::shutdown(context->socket, SHUT_RDWR);
            return 0;
        }
        count = std::min(count, self->cutAfterBytes_ - self->bytesSent_);
    }
    const size_t n = defaultRead(context, handle, buffer, count);
    self->bytesSent_ += n;
    return n;
}

RecordedRequest ContentServerConnection::Record(const char* operation, const norlas__CRequest* command)
{
    RecordedRequest record;
    record.operation = operation;
    record.soapVersion = version;
    record.contentEncoding = contentEncoding_;
    record.transferEncoding = transferEncoding_;
    // ParseHeader sets these only when the header is present, so a later request without it would
    // otherwise be recorded with the old value.
    contentEncoding_.clear();
    transferEncoding_.clear();
    if (header != nullptr)
        record.header = RecordedHeader{header->h__sessionid, header->h__compresedResponse, header->h__userId};
    for (const soap_multipart* part = dime.list; part != nullptr; part = part->next)
    {
        WireFile file;
        file.contentId = part->id != nullptr ? part->id : "";
        file.contentType = part->type != nullptr ? part->type : "";
        file.size = static_cast<int>(part->size);
        // The bytes are copied because the record outlives the request's memory in the context.
        if (part->ptr != nullptr)
            file.bytes.assign(part->ptr, part->size);
        record.attachments.push_back(std::move(file));
    }
    // A connection probe has no command, so the command fields keep their defaults.
    if (command == nullptr)
        return record;
    record.commandType = command->mCommandType;
    record.sessionId = command->mIdSesion;
    record.userId = command->mIdUsuario;
    record.transaction = command->mTransaction;
    record.transactionId = command->mTransactionId;
    record.sessionNeeded = command->mSessionNeeded;
    record.isQueued = command->mIsQueued;
    record.queuedCommandId = command->mQueuedCommandId;
    record.nonOwnedTransaction = command->mNonOwnedTransaction;
    if (command->mClientVersion != nullptr)
        record.clientVersion = command->mClientVersion->__item;
    record.params = ReadWireItem(command->mParams);
    record.extraData = ReadWireItem(command->mExtraData);
    return record;
}

int ContentServerConnection::ExecCommand(norlas__CRequest* command, norlas__CResponseData*& data)
{
    BeginRequest();
    const RecordedRequest request = Record("ExecCommand", command);
    // Recorded before any fault is looked up, so a request that gets no answer still counts as
    // received.
    server_.Record(request);

    if (const auto fault = server_.FaultFor(request.commandType))
    {
        switch (fault->kind)
        {
        case ScriptedFault::Kind::SoapFault:
        {
            const char* subcode = fault->subcode.empty() ? nullptr : fault->subcode.c_str();
            const char* detail = fault->detail.empty() ? nullptr : fault->detail.c_str();
            return fault->receiver ? soap_receiver_fault_subcode(this, subcode, fault->reason.c_str(), detail)
                                   : soap_sender_fault_subcode(this, subcode, fault->reason.c_str(), detail);
        }
        case ScriptedFault::Kind::CloseConnection:
            ::shutdown(socket, SHUT_RDWR);
            // Together with the end-of-file result this keeps the connection from waiting for
            // another request.
            keep_alive = 0;
            return SOAP_EOF;
        case ScriptedFault::Kind::CutAttachments:
            // Zero means "no cut" in cutAfterBytes_, so a scripted 0 becomes a cut after one byte.
            // The answer is then built as usual.
            cutAfterBytes_ = std::max<size_t>(fault->cutAfterBytes, 1);
            break;
        case ScriptedFault::Kind::Outage:
            server_.ReportOutage(request.commandType);
            [[fallthrough]];
        case ScriptedFault::Kind::Stall:
            if (!HoldAnswerBack(request.commandType))
            {
                // Nothing goes back, not even a fault: the client sees the connection end.
                ::shutdown(socket, SHUT_RDWR);
                keep_alive = 0;
                return SOAP_EOF;
            }
            // The fault was cleared or replaced while waiting, so the normal answer follows.
            break;
        }
    }

    ScriptedReply reply;
    try
    {
        reply = server_.ReplyFor(request);
        data = soap_new_norlas__CResponseData(this, -1);
        if (data == nullptr)
            return SOAP_EOM;
        data->mCommandType = request.commandType;
        data->mTransactionId = reply.transactionId;
        data->mData = MakeSoapArray(this, reply.data);
        ShareItems(data->mData, reply);
        // Looked at after sharing and before the files are named: the shortcut is allowed only
        // when no value is written twice and nothing is attached, since both need the runtime's
        // first pass.
        if (reply.sharedItems.empty() && !HoldsFiles(reply.data))
            data->mData = AsListOfUnsharedItems(this, data->mData);
        data->mUpdateGroup = MakeSoapArray(this, reply.updateGroup);
        if (reply.error)
            data->mError = MakeSoapArray(this, WireItem::Array({WireItem::Int(reply.error->first),
                                                                WireItem::String(reply.error->second)}));
        if (!reply.warnings.empty())
            data->mWarnings = InfoArray(this, reply.warnings);
        if (!reply.information.empty())
            data->mInfo = InfoArray(this, reply.information);
    }
    catch (const std::exception& e)
    {
        // A place missing from the answer, or another standard exception while building it,
        // reaches the client as a SOAP fault instead of ending the server.
        return soap_receiver_fault(this, "The stand-in server failed to answer", e.what());
    }

    std::vector<std::filesystem::path> files;
    CollectFiles(reply.data, files);
    CollectFiles(reply.updateGroup, files);
    if (!files.empty())
    {
        // Works on the built objects, so it has to follow MakeSoapArray.
        if (reply.nameAttachments)
        {
            NameAttachments(this, data->mData, reply.data);
            NameAttachments(this, data->mUpdateGroup, reply.updateGroup);
        }
        soap_set_omode(this, SOAP_ENC_DIME);
    }
    // Compressed only when the client's SOAP header asks for it and the attached files are judged
    // worth it.
    if (request.header && request.header->compressedResponse &&
        AttachmentCompressibility::WorthDeflating(files))
    {
        soap_set_omode(this, SOAP_ENC_ZLIB);
        zlib_out = SOAP_ZLIB_DEFLATE;
    }
    return SOAP_OK;
}

int ContentServerConnection::testConnection(int& value)
{
    BeginRequest();
    server_.Record(Record("testConnection", nullptr));
    value = 1;
    return SOAP_OK;
}

bool ContentServerConnection::HoldAnswerBack(int32_t commandType)
{
    // Waits in short rounds: the client closing its side or the server stopping ends the wait
    // without an answer; a cleared fault lets the answer go.
    while (!server_.quit_.load())
    {
        // Looked up anew each round, so clearing the script, or replacing it with another kind of
        // fault, releases the answer.
        const auto fault = server_.FaultFor(commandType);
        if (!fault ||
            (fault->kind != ScriptedFault::Kind::Stall && fault->kind != ScriptedFault::Kind::Outage))
            return true;
        pollfd peer{socket, POLLIN | POLLRDHUP, 0};
        // The 20 ms limit bounds how long a stop or a cleared fault goes unnoticed. Readable data
        // alone does not end the wait; only a hang-up or an error does.
        if (::poll(&peer, 1, 20) > 0 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
            return false;
    }
    return false;
}
