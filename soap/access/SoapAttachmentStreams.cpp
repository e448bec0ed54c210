/*
 * Streams DIME attachments between files and the SOAP runtime through callbacks set on the
 * context. When sending, the open callback turns a file reference into a stdio stream, which is
 * then read and closed. When receiving, bytes go to a temporary file in the target folder, which
 * gets its final name only once it is closed without an error. The user context in the runtime's
 * user pointer holds the settings, the files still open and the list of saved ones, and its
 * destructor discards whatever was never closed.
 */
#include "soap/access/SoapAttachmentStreams.h"

#include "common/MoveKeepingExisting.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapUserContext.h"
#include "soap/bindings/SoapBindings.h"
#include "soap/bindings/SoapFileRef.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

// One attachment being received: the temporary file and the name it gets when complete.
class SoapIncomingFile
{
public:
    // Not owned: the user context owns this object through its list of open files, so the pointer
    // stays good as long as the object does.
    SoapUserContext* owner = nullptr;
    std::FILE* stream = nullptr;
    // Lies in the same folder as the final name, so that the closing rename stays within one file
    // system.
    std::filesystem::path temporary;
    std::filesystem::path final;
    std::wstring name; // the announced name made safe
    // Set by a write that fails, and read at close, where it keeps an incomplete file from getting
    // its final name.
    bool failed = false;
    uint64_t written = 0;
    uint64_t handedToDisk = 0; // the bytes whose writing to disk has been started
};

namespace
{
constexpr size_t kFileBuffer = 1 << 18;
// How much a download writes before it has the system start writing that part to disk.
constexpr uint64_t kWriteBackStep = 8 << 20;

// A received file is flushed to disk when the document it becomes is saved: writing it out
// while the rest still comes over the network leaves that flush little to do.
void StartWriteBack(SoapIncomingFile& file)
{
    // The flush comes first because the system can only write out bytes that have left the stdio
    // buffer. The step is 8388608 bytes: with 9000000 written and none handed over, all 9000000
    // are started and the next start waits for 17388608. After a failed flush the mark stays, so
    // the next write tries again.
    if (file.written - file.handedToDisk < kWriteBackStep || std::fflush(file.stream) != 0)
        return;
#ifdef __linux__
    ::sync_file_range(::fileno(file.stream), static_cast<off_t>(file.handedToDisk),
                      static_cast<off_t>(file.written - file.handedToDisk), SYNC_FILE_RANGE_WRITE);
#endif
    file.handedToDisk = file.written;
}

// The handle coming in is looked up as a file reference, while the one going out is the open
// stream, which the read and close callbacks cast back. Null reports failure, with the error
// already set on the context.
void* ReadOpen(struct soap* context, void* handle, const char*, const char*, const char*)
{
    const SoapFileRef* ref = FindSoapFileRef(handle);
    std::FILE* stream = ref != nullptr ? std::fopen(ref->path, "rb") : nullptr;
    if (stream == nullptr)
    {
        const std::string detail = std::string("Can not open ") + (ref != nullptr ? ref->path : "");
        soap_set_sender_error(context, "Read error", soap_strdup(context, detail.c_str()), SOAP_EOF);
        return nullptr;
    }
    std::setvbuf(stream, nullptr, _IOFBF, kFileBuffer);
    return stream;
}

size_t Read(struct soap*, void* handle, char* buffer, size_t count)
{
    return std::fread(buffer, 1, count, static_cast<std::FILE*>(handle));
}

void ReadClose(struct soap*, void* handle)
{
    std::fclose(static_cast<std::FILE*>(handle));
}

// The runtime keeps the texts of a fault by reference: the detail is copied into the context.
void SetSaveError(struct soap* context, const char* reason, const std::string& detail = {})
{
    soap_set_receiver_error(context, reason, detail.empty() ? nullptr : soap_strdup(context, detail.c_str()),
                            SOAP_EOF);
}

void* Refuse(struct soap* context, const char* reason, const std::string& detail = {})
{
    SetSaveError(context, reason, detail);
    return nullptr;
}

std::filesystem::path TemporaryName(const std::filesystem::path& folder)
{
    // One generator for each thread, seeded once, so threads receiving at the same time share no
    // state and need no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    // Padded to 16 hex digits, so a random value of 255 appears as 00000000000000ff.
    return folder / fmt::format(".tarvo-{:016x}.part", random());
}
} // namespace

void SoapAttachmentStreams::InstallSending(struct soap* context)
{
    context->fdimereadopen = ReadOpen;
    context->fdimeread = Read;
    context->fdimereadclose = ReadClose;
}

// The user pointer of the context must hold a SoapUserContext by the time an attachment opens; the
// open callback refuses a null one but casts any other unchecked.
void SoapAttachmentStreams::InstallReceiving(struct soap* context)
{
    context->fdimewriteopen = WriteOpen;
    context->fdimewrite = Write;
    context->fdimewriteclose = WriteClose;
}

// Everything that can fail comes before the file is entered in the owner's list and streaming is
// noted, so a refused attachment leaves neither behind. The returned reference is the handle for
// the later writes and the close.
void* SoapAttachmentStreams::WriteOpen(struct soap* context, const char* id, const char*, const char* options)
{
    if (options == nullptr)
        return Refuse(context, "Cannot save to file, because no file name was present in attachment");

    // The DIME option field: 2 bytes of type, a 2-byte big-endian length, then the text
    // "name:size". The runtime ends the field with a NUL, which bounds a length that lies.
    const auto length = static_cast<size_t>((static_cast<unsigned char>(options[2]) << 8) |
                                            static_cast<unsigned char>(options[3]));
    // Length bytes 0 and 8 before "a.txt:12" give a length of 8, a name of a.txt and an expected
    // size of 12. Length bytes 1 and 2 would mean 258, cut at the first NUL.
    const std::string text(options + 4, strnlen(options + 4, length));
    const size_t colon = text.find(':');
    // Without a colon the find gives npos, so the whole text is the name and the expected size
    // stays 0.
    const std::string name = text.substr(0, colon);
    uint64_t expected = 0;
    if (colon != std::string::npos)
        expected = std::strtoull(text.c_str() + colon + 1, nullptr, 10);

    auto* owner = static_cast<SoapUserContext*>(context->user);
    if (owner == nullptr)
        return Refuse(context, "Cannot save to file, because no valid context");
    owner->attachmentName_ = Utf8ToWide(name);
    owner->contentId_ = id != nullptr ? Utf8ToWide(id) : std::wstring();
    owner->expectedSize_ = expected;

    // Only the result of this check becomes part of a path; the name as announced is kept on the
    // owner and used in the error text.
    const auto safeName = MakeSafePathComponent(owner->attachmentName_);
    if (!safeName)
        return Refuse(context, "Cannot save to file, because the attachment name is not a safe file name",
                      name);

    auto file = std::make_unique<SoapIncomingFile>();
    file->owner = owner;
    const std::filesystem::path folder = WideToPath(owner->targetFolder_);
    file->final = folder / WideToPath(*safeName);
    file->name = *safeName;
    file->temporary = TemporaryName(folder);
    // O_EXCL makes the open fail if the name exists, even as a symbolic link, so a clash of random
    // names cannot overwrite another file.
    const int descriptor = ::open(file->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor >= 0)
        file->stream = ::fdopen(descriptor, "wb");
    if (file->stream == nullptr)
    {
        if (descriptor >= 0)
            ::close(descriptor);
        return Refuse(context, "Cannot save to file", file->final.string());
    }
    std::setvbuf(file->stream, nullptr, _IOFBF, kFileBuffer);

    // The path given here is provisional: the close replaces it if the file ends up under another
    // name.
    SoapFileRef* ref = NewSoapFileRef(context, file->final.string());
    if (ref == nullptr)
    {
        // Released from the unique_ptr because Discard deletes the object itself, after closing
        // and removing the temporary file.
        Discard(file.release());
        return Refuse(context, "Out of memory");
    }
    ref->transfer = file.get();
    // Ownership passes to the owner's list of plain pointers; from here on either the close
    // callback or the owner's destructor frees the object.
    owner->openFiles_.push_back(file.release());
    NoteAttachmentStreaming(context, true);
    return ref;
}

int SoapAttachmentStreams::Write(struct soap* context, void* handle, const char* bytes, size_t count)
{
    SoapFileRef* ref = FindSoapFileRef(handle);
    auto* file = ref != nullptr ? static_cast<SoapIncomingFile*>(ref->transfer) : nullptr;
    if (file == nullptr)
        return SOAP_EOF;
    size_t written = 0;
    // A short write is continued from where it stopped; only a call that takes no byte at all
    // counts as failure.
    while (written < count)
    {
        const size_t n = std::fwrite(bytes + written, 1, count - written, file->stream);
        if (n == 0)
        {
            file->failed = true;
            SetSaveError(context, "Cannot save to file", file->final.string());
            return SOAP_EOF;
        }
        written += n;
    }
    file->owner->bytesTransferred_ += count;
    file->written += count;
    StartWriteBack(*file);
    return SOAP_OK;
}

// Ends the transfer in every case: the file is either placed under its final name or removed, and
// the object is deleted.
void SoapAttachmentStreams::WriteClose(struct soap* context, void* handle)
{
    SoapFileRef* ref = FindSoapFileRef(handle);
    auto* file = ref != nullptr ? static_cast<SoapIncomingFile*>(ref->transfer) : nullptr;
    // Comes before the null check, so the streaming state ends even when the handle leads to no
    // transfer.
    NoteAttachmentStreaming(context, false);
    if (file == nullptr)
        return;
    // The reference outlives the transfer object, so its pointer is cleared before the delete;
    // taking the file off the list likewise keeps the owner's destructor from discarding it again.
    ref->transfer = nullptr;
    auto& open = file->owner->openFiles_;
    open.erase(std::remove(open.begin(), open.end(), file), open.end());

    // Closing writes out what is still buffered, so a full disk may show only here; the result
    // therefore decides about placing the file too.
    const bool closed = std::fclose(file->stream) == 0;
    file->stream = nullptr;
    std::error_code error;
    if (closed && !file->failed && context->error == SOAP_OK)
    {
        Place(*file, error);
        // The answer's file item names where the bytes are, also when that is a free name.
        const std::string placed = file->final.string();
        if (!error && placed != ref->path)
            ref->path = soap_strdup(context, placed.c_str());
    }
    else
        error = std::make_error_code(std::errc::io_error);
    if (error)
    {
        // This call overwrites the error code, which no longer matters: the branch is already
        // taken. An error already on the context is kept below, as it came first.
        std::filesystem::remove(file->temporary, error);
        if (context->error == SOAP_OK)
            SetSaveError(context, "Cannot save to file", file->final.string());
    }
    delete file;
}

// Gives the finished file its name and records it as saved. In keep-existing mode the name may
// change, so the final path is updated for the caller; otherwise the rename replaces whatever file
// has that name.
void SoapAttachmentStreams::Place(SoapIncomingFile& file, std::error_code& error)
{
    SoapUserContext& owner = *file.owner;
    if (owner.existingFile_ == SoapUserContext::ExistingFile::KeepExisting)
    {
        const auto kept = MoveKeepingExisting(file.temporary, file.final);
        if (!kept)
        {
            error = std::make_error_code(std::errc::file_exists);
            return;
        }
        owner.savedFiles_.push_back({file.name, PathToWide(kept->path), kept->created});
        file.final = kept->path;
        return;
    }
    // Must be asked before the rename, after which the name exists anyway. The link itself is
    // examined, so even a dangling symbolic link counts as existing.
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file.final));
    std::filesystem::rename(file.temporary, file.final, error);
    if (!error)
        owner.savedFiles_.push_back({file.name, PathToWide(file.final), !existed});
}

void SoapAttachmentStreams::Discard(SoapIncomingFile* file)
{
    if (file->stream != nullptr)
        std::fclose(file->stream);
    std::error_code ignored;
    std::filesystem::remove(file->temporary, ignored);
    delete file;
}

// The name goes through the same conversion as at reception, so the announced name finds its file
// even if it was saved under an altered one. The result points into the owner's list and lasts no
// longer than its entry there.
const SoapUserContext::SavedFile* SoapUserContext::FindSavedFile(const std::wstring& name) const
{
    const auto safe = MakeSafePathComponent(name);
    if (!safe)
        return nullptr;
    // The last of that name: a later attachment took the place of an earlier one.
    for (auto saved = savedFiles_.rbegin(); saved != savedFiles_.rend(); ++saved)
        if (saved->name == *safe)
            return &*saved;
    return nullptr;
}

SoapUserContext::~SoapUserContext()
{
    // What is left here never reached its close callback, for instance after a call broken off, so
    // the partial files are removed.
    for (SoapIncomingFile* file : openFiles_)
        SoapAttachmentStreams::Discard(file);
}
