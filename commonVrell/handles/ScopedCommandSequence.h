#pragma once
// Brackets a multi-step layout change in one host command sequence: every document open now, or
// opened before the guard ends, takes its changes as one undo step. Guards nest.

class ScopedCommandSequence
{
public:
    ScopedCommandSequence();
    virtual ~ScopedCommandSequence();
    ScopedCommandSequence(const ScopedCommandSequence&) = delete;
    ScopedCommandSequence& operator=(const ScopedCommandSequence&) = delete;

private:
    bool begun_ = false;
};
