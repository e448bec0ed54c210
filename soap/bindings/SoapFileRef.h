#pragma once
// What the byte pointer of an attached file (norlas__Data::__ptr) holds: the file on disk, not its
// bytes. The attachment streams open it when the message is sent and fill it in when an
// attachment is received, so files travel without being held in memory.

#include <cstdint>
#include <string>
#include <string_view>

struct soap;

struct SoapFileRef
{
    uint64_t magic;
    bool onHeap;
    char* path;     // UTF-8, stored with the reference
    void* transfer; // an attachment being received into this file; null otherwise
};

// Made in the context's memory (freed with it), or on the heap when the context is null.
SoapFileRef* NewSoapFileRef(struct soap* context, std::string_view path);
// The reference a byte pointer holds, or null when it holds something else.
SoapFileRef* AsSoapFileRef(const void* pointer);
// Frees a reference made on the heap; does nothing for others.
void FreeHeapSoapFileRef(void* pointer);
