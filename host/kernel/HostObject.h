#pragma once
// Host objects and the implementations they carry.
//
// Every implementation the host holds for a plug-in or the session derives from IPMUnknown.
// A HostObject (the host's "boss") carries implementations by interface ID: either created
// on first query from a registered implementation ID, or attached by whoever owns them.

#include "host/kernel/HostTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host
{
class HostObject;
class ImplementationRegistry;

class TARVO_HOST_API IPMUnknown
{
public:
    virtual ~IPMUnknown();
};

// Base of an implementation that lives on a host object.
template <class Interface>
class CPMUnknown : public Interface
{
public:
    explicit CPMUnknown(HostObject* boss) : boss_(boss) {}
    HostObject* GetBoss() const { return boss_; }

private:
    HostObject* boss_;
};

class TARVO_HOST_API HostObject
{
public:
    // Implementations added by ID are created through the registry; it must outlive this object.
    explicit HostObject(std::string name, ImplementationRegistry* registry = nullptr);
    virtual ~HostObject();
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    const std::string& GetName() const { return name_; }

    // The implementation is made the first time the interface is queried.
    void AddImplementation(InterfaceID iid, ImplementationID implementation);
    // Not owned; the owner removes it before it goes away.
    void AttachInterface(InterfaceID iid, IPMUnknown* object);
    void RemoveInterface(InterfaceID iid);

    bool HasInterface(InterfaceID iid) const;
    IPMUnknown* QueryInterface(InterfaceID iid);

    template <class I>
    I* Query(InterfaceID iid)
    {
        return dynamic_cast<I*>(QueryInterface(iid));
    }

    // Destroys the implementations made here, newest first; they are made again on demand.
    void DestroyImplementations();
    // Forgets every implementation that came from the registry (the plug-in goes away).
    void RemoveImplementations();

private:
    struct Entry
    {
        ImplementationID implementation = 0;
        IPMUnknown* object = nullptr;
        bool owned = false;
    };

    std::string name_;
    ImplementationRegistry* registry_;
    std::map<InterfaceID, Entry> entries_;
    std::vector<InterfaceID> creationOrder_;
};
} // namespace host
