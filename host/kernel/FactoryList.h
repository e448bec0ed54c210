#pragma once
// The factory list through which a plug-in makes its implementation classes known: one node
// per class, filled by a static initialiser of the class's translation unit and pushed on the
// front of the plug-in's own list before the host ever calls GetPlugIn.

#include "host/kernel/HostObject.h"

#include <cstddef>

namespace host
{
struct FactoryNode
{
    ImplementationID id = 0;
    IPMUnknown* (*create)(HostObject* boss) = nullptr;
    void (*destroy)(IPMUnknown* object) = nullptr;
    std::size_t (*size)() = nullptr;
    // Three more fields of the host's node, always null.
    void* reserved1 = nullptr;
    void* reserved2 = nullptr;
    std::size_t reserved3 = 0;
    FactoryNode* next = nullptr;
};

template <class T>
class FactoryRegistration
{
public:
    FactoryRegistration(FactoryNode*& listHead, ImplementationID id)
    {
        node_.id = id;
        node_.create = &Create;
        node_.destroy = &Destroy;
        node_.size = &Size;
        node_.next = listHead;
        listHead = &node_;
    }
    FactoryRegistration(const FactoryRegistration&) = delete;
    FactoryRegistration& operator=(const FactoryRegistration&) = delete;

    const FactoryNode& Node() const { return node_; }

private:
    static IPMUnknown* Create(HostObject* boss) { return new T(boss); }
    static void Destroy(IPMUnknown* object) { delete object; }
    static std::size_t Size() { return sizeof(T); }

    FactoryNode node_;
};
} // namespace host
