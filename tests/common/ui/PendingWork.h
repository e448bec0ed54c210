#pragma once
// Work a helper leaves to the message loop (a timer that goes on after the helper returns)
// holds one of these, captured by value, while it waits: no test ends, nor the program, with
// some of it still queued, to run in the next test or to be found leaked at exit.
class PendingWork
{
public:
    PendingWork();
    PendingWork(const PendingWork&);
    PendingWork& operator=(const PendingWork&) = default;
    ~PendingWork();
    // How many are held now.
    static int Count();
};
