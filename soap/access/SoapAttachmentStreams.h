#pragma once
// DIME attachments streamed between files and the wire, so memory does not grow with a file's
// size.
//
// Sending: an attached file's byte pointer holds a SoapFileRef; the file is opened when the
// message goes out and read in pieces.
// Receiving: the DIME record's options name the file ("name:size"). The name is made one safe
// path component, the bytes go to a temporary file in the SoapUserContext's target folder (the
// context's user pointer), and only a complete attachment is renamed to its name, or beside a
// file of that name when the context keeps existing files.

#include <cstddef>
#include <system_error>

struct soap;
class SoapIncomingFile;

class SoapAttachmentStreams
{
public:
    static void InstallSending(struct soap* context);
    static void InstallReceiving(struct soap* context);
    static void Install(struct soap* context)
    {
        InstallSending(context);
        InstallReceiving(context);
    }

private:
    friend class SoapUserContext;
    static void* WriteOpen(struct soap* context, const char* id, const char* type, const char* options);
    static int Write(struct soap* context, void* handle, const char* bytes, size_t count);
    static void WriteClose(struct soap* context, void* handle);
    // Moves a complete attachment to its name as the context's rule says, noting where it went.
    static void Place(SoapIncomingFile& file, std::error_code& error);
    static void Discard(SoapIncomingFile* file);
};
