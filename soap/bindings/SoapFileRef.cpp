#include "soap/bindings/SoapFileRef.h"

#include "stdsoap2.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace
{
// The references made and not yet freed, of every thread's contexts. Never destroyed: a context
// may free its references while the program ends.
class MadeFileRefs
{
public:
    static MadeFileRefs& Instance()
    {
        static auto* list = new MadeFileRefs;
        return *list;
    }

    void Add(const SoapFileRef* ref)
    {
        const std::lock_guard lock(mutex_);
        refs_.insert(ref);
    }

    void Remove(const SoapFileRef* ref)
    {
        const std::lock_guard lock(mutex_);
        refs_.erase(ref);
    }

    bool Holds(const void* pointer)
    {
        const std::lock_guard lock(mutex_);
        return refs_.count(pointer) != 0;
    }

private:
    std::mutex mutex_;
    std::unordered_set<const void*> refs_;
};

void Free(SoapFileRef* ref)
{
    MadeFileRefs::Instance().Remove(ref);
    std::free(ref);
}

// Called by the runtime when the context frees its class instances.
int FreeWithContext(struct soap*, struct soap_clist* entry)
{
    Free(static_cast<SoapFileRef*>(entry->ptr));
    return SOAP_OK;
}
} // namespace

SoapFileRef* NewSoapFileRef(struct soap* context, std::string_view path)
{
    const size_t bytes = sizeof(SoapFileRef) + path.size() + 1;
    void* block = std::malloc(bytes);
    if (block == nullptr)
        return nullptr;
    auto* ref = new (block) SoapFileRef{context == nullptr, nullptr, nullptr};
    ref->path = static_cast<char*>(block) + sizeof(SoapFileRef);
    std::memcpy(ref->path, path.data(), path.size());
    ref->path[path.size()] = '\0';
    if (context != nullptr)
    {
        // On the context's list of class instances (as of no generated type), so soap_destroy
        // frees it, also after the context handed its instances to another (soap_delegate_deletion).
        struct soap_clist* entry = soap_link(context, 0, -1, FreeWithContext);
        if (entry == nullptr)
        {
            std::free(block);
            return nullptr;
        }
        entry->ptr = ref;
    }
    MadeFileRefs::Instance().Add(ref);
    return ref;
}

SoapFileRef* FindSoapFileRef(const void* pointer)
{
    if (pointer == nullptr || !MadeFileRefs::Instance().Holds(pointer))
        return nullptr;
    return static_cast<SoapFileRef*>(const_cast<void*>(pointer));
}

void FreeHeapSoapFileRef(void* pointer)
{
    SoapFileRef* ref = FindSoapFileRef(pointer);
    if (ref != nullptr && ref->onHeap)
        Free(ref);
}
