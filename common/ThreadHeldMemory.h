#pragma once
// What the calling thread holds of the heap: the bytes the allocator handed it less the bytes it
// gave back, whichever thread had asked for them. Other threads' allocations and frees leave it as
// it is, so the growth between two readings on one thread is what that thread came to hold in
// between: what an exchange read on it holds, whatever the rest of the program does meanwhile.
//
// The programs allocate with jemalloc, which keeps both counts for each thread: a reading is two
// loads. Where jemalloc is not the allocator (a sanitizer's build, whose allocator is the
// sanitizer's, or a program linked without it) the figure is the whole process's heap in use, as
// the sanitizer's allocator or the C library's counts it: still what the thread came to hold, but
// with every other thread's allocations in it and their frees taken off it.

#include <cstddef>

std::size_t ThreadHeldBytes();
// What the calling thread came to hold since `reading`, a ThreadHeldBytes of the same thread; 0
// where it holds less than then.
std::size_t ThreadHeldSince(std::size_t reading);
// Whether ThreadHeldBytes counts the calling thread alone (jemalloc is the allocator).
bool ThreadHeldBytesAreTheThreads();
