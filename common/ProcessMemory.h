#pragma once
// What this process's allocator has handed out and not taken back: the heap in use, the blocks it
// mapped for large requests included, whichever thread asked for them. Memory freed stays out of
// it, also where the allocator keeps it for later, so growth between two readings is what the
// process came to hold in between. Under a sanitizer its own allocator's figure.
//
// A reading walks the allocator's free lists: it costs microseconds, more in a heap of many free
// blocks, and a caller that reads it often takes the time a reading took into account.

#include <cstddef>

std::size_t AllocatedBytes();
