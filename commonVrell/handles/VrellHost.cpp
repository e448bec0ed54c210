/*
 * Finds the host application through the session of the current execution context, and narrows an
 * item's children to frames, groups and graphics.
 */
#include "commonVrell/handles/VrellHost.h"

#include "host/kernel/Session.h"

host::Application* HostApplication()
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr ? nullptr : &session->GetApplication();
}

std::vector<host::UID> HierarchyChildren(const host::Document& doc, host::UID uid)
{
    std::vector<host::UID> children;
    // Children of other types are dropped; the rest keep the order in which GetChildren gives
    // them.
    for (host::UID child : doc.GetChildren(uid))
        if (const auto t = doc.GetType(child);
            t == host::ObjectType::Frame || t == host::ObjectType::Group || t == host::ObjectType::Graphic)
            children.push_back(child);
    return children;
}
