#pragma once
// One command sequence on a database: every change made while it is open is one undo step.
// Sequences nest; only the outermost one makes the step.

#include "host/model/Database.h"

namespace host
{
class TARVO_HOST_API CommandSequence
{
public:
    CommandSequence(Database& database, const juce::String& name);
    ~CommandSequence();
    CommandSequence(const CommandSequence&) = delete;
    CommandSequence& operator=(const CommandSequence&) = delete;

    // Undoes the changes made so far; the sequence stays open until it ends.
    void Abort();

private:
    Database& database_;
};
} // namespace host
