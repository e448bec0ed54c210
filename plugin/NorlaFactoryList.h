#pragma once
// The plug-in's factory list, filled by static initialisers before the host calls GetPlugIn.
// A translation unit that defines a host implementation class registers it with
// NORLA_REGISTER_IMPLEMENTATION and names the registration in RegisterAllImplementations.

#include "host/kernel/FactoryList.h"

host::FactoryNode*& NorlaFactoryList();

// Refers to every registration, so that the linker keeps each one.
void RegisterAllImplementations();

#define NORLA_REGISTER_IMPLEMENTATION(Class, id)                                                             \
    static host::FactoryRegistration<Class> Class##Registration(NorlaFactoryList(), id);                     \
    const host::FactoryNode& Class##FactoryNode()                                                            \
    {                                                                                                        \
        return Class##Registration.Node();                                                                   \
    }
