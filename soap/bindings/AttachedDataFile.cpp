// Hand-written members of an attached file and of its payload. A free-standing payload owns its
// texts (malloc) and its byte pointer: a file reference made on the heap, or bytes (malloc).
#include "soap/bindings/SoapBindings.h"

#include "common/TextConversions.h"
#include "soap/bindings/SoapFileRef.h"

#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace
{
char* CopyText(struct soap* context, const char* text)
{
    if (text == nullptr)
        return nullptr;
    return context != nullptr ? soap_strdup(context, text) : strdup(text);
}

void FreeText(struct soap* context, char*& text)
{
    if (text != nullptr && context == nullptr)
        std::free(text);
    text = nullptr;
}

// Frees what a free-standing payload's byte pointer holds.
void FreeHeapBytes(unsigned char* pointer)
{
    if (FindSoapFileRef(pointer) != nullptr)
        FreeHeapSoapFileRef(pointer);
    else
        std::free(pointer);
}

// A copy of the payload's byte pointer for the target context, or for a free-standing item: a
// reference of its own to the same file when the plug-in made the pointer's reference, else a copy
// of the bytes (an answer's, freed with it, whatever they hold). False when memory ran out.
bool CopyBytePointer(struct soap* target, const norlas__Data& source, unsigned char*& copy)
{
    copy = nullptr;
    if (const SoapFileRef* ref = FindSoapFileRef(source.__ptr))
    {
        copy = reinterpret_cast<unsigned char*>(NewSoapFileRef(target, ref->path));
        return copy != nullptr;
    }
    if (source.__ptr == nullptr || source.__size <= 0)
        return true;
    const auto size = static_cast<size_t>(source.__size);
    void* bytes = target != nullptr ? soap_malloc(target, size) : std::malloc(size);
    if (bytes == nullptr)
        return false;
    std::memcpy(bytes, source.__ptr, size);
    copy = static_cast<unsigned char*>(bytes);
    return true;
}

norlas__Data& Payload(norlas__attachedDataFile& file)
{
    if (file.file == nullptr)
        file.file = soap_new_norlas__Data(file.soap, -1);
    if (file.file == nullptr)
        throw std::bad_alloc();
    return *file.file;
}
} // namespace

norlas__Data::~norlas__Data()
{
    if (soap != nullptr)
        return;
    std::free(id);
    std::free(type);
    std::free(options);
    FreeHeapBytes(__ptr);
}

norlas__attachedDataFile::~norlas__attachedDataFile()
{
    if (soap == nullptr)
        delete file;
}

xsd__anyType* norlas__attachedDataFile::Clone(struct soap* target) const
{
    norlas__attachedDataFile* copy = soap_new_norlas__attachedDataFile(target, -1);
    if (copy == nullptr)
        return nullptr;
    copy->mName = mName;
    if (file != nullptr)
    {
        copy->SetContentType(file->type);
        // Each item frees only its own byte pointer.
        unsigned char* bytes = nullptr;
        if (!CopyBytePointer(target, *file, bytes))
        {
            FreeItem(copy);
            return nullptr;
        }
        copy->SetBytePointer(bytes);
        copy->file->__size = file->__size;
    }
    copy->UpdateContentId();
    return copy;
}

void norlas__attachedDataFile::SetName(const std::wstring& name)
{
    mName = name;
    UpdateContentId();
}

void norlas__attachedDataFile::SetContentType(const char* contentType)
{
    norlas__Data& data = Payload(*this);
    FreeText(data.soap, data.type);
    data.type = CopyText(data.soap, contentType);
}

void norlas__attachedDataFile::SetBytePointer(unsigned char* handle)
{
    norlas__Data& data = Payload(*this);
    if (data.__ptr != handle && data.soap == nullptr)
        FreeHeapBytes(data.__ptr);
    data.__ptr = handle;
}

void norlas__attachedDataFile::SetSize(int size)
{
    Payload(*this).__size = size;
    UpdateContentId();
}

void norlas__attachedDataFile::UpdateContentId()
{
    norlas__Data& data = Payload(*this);
    FreeText(data.soap, data.options);
    FreeText(data.soap, data.id);
    const std::string contentId = fmt::format("{}:{:d}", WideToUtf8(mName), data.__size);
    data.id = CopyText(data.soap, contentId.c_str());
}
