#include "plugin/NorlaFactoryList.h"

// The registrations of the plug-in's implementation classes; each one is added here as its
// class is built.
const host::FactoryNode& NorlaStartupShutdownFactoryNode();
const host::FactoryNode& NorlaIdleTaskFactoryNode();

host::FactoryNode*& NorlaFactoryList()
{
    // Constant-initialised, so it is ready for the first static initialiser of any unit.
    static host::FactoryNode* head = nullptr;
    return head;
}

void RegisterAllImplementations()
{
    static const host::FactoryNode* const nodes[] = {
        &NorlaStartupShutdownFactoryNode(),
        &NorlaIdleTaskFactoryNode(),
    };
    (void)nodes;
}
