#include "common/ThreadHeldMemory.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstdint>

// Defined by the sanitizers' run time when a program is linked with one; null otherwise.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace
{
using Control = int (*)(const char*, void*, std::size_t*, void*, std::size_t);

// jemalloc's mallctl where jemalloc is the allocator: the malloc every library calls is the one of
// the object that defines mallctl. Looked up at run time, so that a program linked without it (a
// sanitizer's build) reads the process's figure instead.
Control JemallocControl()
{
    static const Control control = []() -> Control
    {
        void* const found = ::dlsym(RTLD_DEFAULT, "mallctl");
        void* const allocator = ::dlsym(RTLD_DEFAULT, "malloc");
        Dl_info controlObject{};
        Dl_info allocatorObject{};
        if (found == nullptr || allocator == nullptr || ::dladdr(found, &controlObject) == 0 ||
            ::dladdr(allocator, &allocatorObject) == 0 ||
            controlObject.dli_fbase != allocatorObject.dli_fbase)
            return nullptr;
        return reinterpret_cast<Control>(found);
    }();
    return control;
}

// Where jemalloc keeps the calling thread's counts of bytes allocated and freed (both null where it
// is not the allocator). They live as long as the thread.
struct ThreadCounts
{
    const std::uint64_t* allocated = nullptr;
    const std::uint64_t* freed = nullptr;
};

const ThreadCounts& CountsOfThisThread()
{
    thread_local const ThreadCounts counts = []
    {
        const Control control = JemallocControl();
        std::uint64_t* allocated = nullptr;
        std::uint64_t* freed = nullptr;
        std::size_t size = sizeof allocated;
        if (control == nullptr || control("thread.allocatedp", &allocated, &size, nullptr, 0) != 0)
            return ThreadCounts{};
        size = sizeof freed;
        if (control("thread.deallocatedp", &freed, &size, nullptr, 0) != 0)
            return ThreadCounts{};
        return ThreadCounts{allocated, freed};
    }();
    return counts;
}

std::size_t ProcessHeldBytes()
{
    if (__sanitizer_get_current_allocated_bytes != nullptr)
        return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 heap = ::mallinfo2();
    return heap.uordblks + heap.hblkhd;
}
} // namespace

std::size_t ThreadHeldBytes()
{
    const ThreadCounts& counts = CountsOfThisThread();
    if (counts.allocated == nullptr)
        return ProcessHeldBytes();
    // A thread that frees what others allocated gives back more than it was handed: the difference
    // wraps, and only differences of two readings are read.
    return static_cast<std::size_t>(*counts.allocated - *counts.freed);
}

std::size_t ThreadHeldSince(std::size_t reading)
{
    const auto grown = static_cast<std::ptrdiff_t>(ThreadHeldBytes() - reading);
    return grown > 0 ? static_cast<std::size_t>(grown) : 0;
}

bool ThreadHeldBytesAreTheThreads()
{
    return CountsOfThisThread().allocated != nullptr;
}
