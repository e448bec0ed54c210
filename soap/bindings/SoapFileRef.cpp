#include "soap/bindings/SoapFileRef.h"

#include "stdsoap2.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
constexpr uint64_t kMagic = 0x5441525646494c45ULL; // "TARVFILE"
}

SoapFileRef* NewSoapFileRef(struct soap* context, std::string_view path)
{
    const size_t bytes = sizeof(SoapFileRef) + path.size() + 1;
    void* block = context != nullptr ? soap_malloc(context, bytes) : std::malloc(bytes);
    if (block == nullptr)
        return nullptr;
    auto* ref = new (block) SoapFileRef{kMagic, context == nullptr, nullptr, nullptr};
    ref->path = static_cast<char*>(block) + sizeof(SoapFileRef);
    std::memcpy(ref->path, path.data(), path.size());
    ref->path[path.size()] = '\0';
    return ref;
}

SoapFileRef* AsSoapFileRef(const void* pointer)
{
    auto* ref = static_cast<SoapFileRef*>(const_cast<void*>(pointer));
    return ref != nullptr && ref->magic == kMagic ? ref : nullptr;
}

void FreeHeapSoapFileRef(void* pointer)
{
    SoapFileRef* ref = AsSoapFileRef(pointer);
    if (ref == nullptr || !ref->onHeap)
        return;
    ref->magic = 0;
    std::free(ref);
}
