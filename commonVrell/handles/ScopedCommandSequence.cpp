#include "commonVrell/handles/ScopedCommandSequence.h"

#include "commonVrell/handles/VrellHost.h"

#include "host/kernel/Application.h"

ScopedCommandSequence::ScopedCommandSequence()
{
    if (host::Application* app = HostApplication())
    {
        app->BeginCommandSequence({});
        begun_ = true;
    }
}

ScopedCommandSequence::~ScopedCommandSequence()
{
    if (!begun_)
        return;
    // The session may have gone while the guard lived (start-up and shutdown tests).
    if (host::Application* app = HostApplication())
        app->EndCommandSequence();
}
