/*
 * Binds a database's command sequence to a C++ scope, so that it also ends when an exception
 * leaves that scope.
 */
#include "host/kernel/CommandSequence.h"

namespace host
{
CommandSequence::CommandSequence(Database& database, const juce::String& name) : database_(database)
{
    database_.BeginCommandSequence(name);
}

CommandSequence::~CommandSequence()
{
    database_.EndCommandSequence();
}

void CommandSequence::Abort()
{
    database_.AbortCommandSequence();
}
} // namespace host
