#pragma once
// What the byte pointer of an attached file (norlas__Data::__ptr) holds when the plug-in put a file
// there: the file on disk, not its bytes. The attachment streams open it when the message is sent
// and fill it in when an attachment is received, so files travel without being held in memory.
//
// The plug-in knows its own references by the list of those it made and has not freed, never by
// what the bytes at a pointer hold: a byte pointer the runtime filled from an answer's inline bytes
// holds those bytes, whatever they are, and nothing in them is ever taken for an address.

#include <string_view>

struct soap;

struct SoapFileRef
{
    bool onHeap;    // free-standing: its holder frees it; otherwise its context does
    char* path;     // UTF-8, stored with the reference
    void* transfer; // an attachment being received into this file; null otherwise
};

// Made on the heap and listed. With a context, the context frees it with its class instances
// (soap_destroy); without one, its holder frees it with FreeHeapSoapFileRef.
SoapFileRef* NewSoapFileRef(struct soap* context, std::string_view path);
// The reference the plug-in made at that address and has not freed, or null when the pointer
// holds anything else (an answer's bytes, say). Reads nothing at the address.
SoapFileRef* FindSoapFileRef(const void* pointer);
// Frees a free-standing reference; does nothing for others.
void FreeHeapSoapFileRef(void* pointer);
