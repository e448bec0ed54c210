#include "tests/support/TempFolder.h"

#include <algorithm>
#include <alloca.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include <thread>

#include <dlfcn.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = buffer.data();
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name))
{
    if (const char* old = std::getenv(name_.c_str()))
    {
        hadValue_ = true;
        oldValue_ = old;
    }
    setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (hadValue_)
        setenv(name_.c_str(), oldValue_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t bytes)
{
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    oldSoft_ = old.rlim_cur;
    oldHard_ = old.rlim_max;
    // The write then fails with EFBIG instead of killing the process.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{bytes, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    const rlimit old{oldSoft_, oldHard_};
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler_);
}

long VirtualKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stol(line.substr(7));
    return 0;
}

// Read by jemalloc, the programs' allocator, as it starts: a test program's gives the memory it
// frees back to the system instead of keeping its address space for later, as the C library's
// allocator does with large blocks, so that what it may map from a headroom on (below) is what it
// has to map anew.
extern "C" const char* malloc_conf;
__attribute__((visibility("default"))) const char* malloc_conf = "retain:false";

namespace
{
// jemalloc's unused pages given back to the system now (with it as the allocator).
void ReleaseUnusedHeap()
{
    using Control = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
    if (void* control = ::dlsym(RTLD_DEFAULT, "mallctl"))
        reinterpret_cast<Control>(control)("arena.4096.purge", nullptr, nullptr, nullptr, 0);
}

// The calling thread's stack grown now by as much as a test's calls below its frame may take. The
// main thread's stack grows as it is touched, and what it grows by counts against the bound: where
// another thread took the headroom first (a malloc arena of its own reserves 64 MiB), a deeper call
// would end the program by SIGSEGV instead of an allocation failing.
[[gnu::noinline]] void GrowStack(std::size_t bytes)
{
    volatile char* below = static_cast<volatile char*>(alloca(bytes));
    for (std::size_t at = 0; at < bytes; at += 4096)
        below[at] = 0;
}
} // namespace

ScopedAddressSpaceHeadroom::ScopedAddressSpaceHeadroom(std::uint64_t bytes)
{
    GrowStack(std::size_t{2} << 20);
    ReleaseUnusedHeap();
    rlimit old{};
    getrlimit(RLIMIT_AS, &old);
    oldSoft_ = old.rlim_cur;
    oldHard_ = old.rlim_max;
    const rlimit limited{static_cast<rlim_t>(VirtualKilobytes()) * 1024 + bytes, old.rlim_max};
    setrlimit(RLIMIT_AS, &limited);
}

ScopedAddressSpaceHeadroom::~ScopedAddressSpaceHeadroom()
{
    const rlimit old{oldSoft_, oldHard_};
    setrlimit(RLIMIT_AS, &old);
}

FileVersion FileVersion::Of(const std::filesystem::path& path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {ReadWholeFile(path), status.st_ino, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

std::ostream& operator<<(std::ostream& out, const FileVersion& version)
{
    return out << "inode " << version.inode << ", written " << version.writtenSeconds << "."
               << version.writtenNanoseconds << ", " << version.bytes.size() << " bytes";
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFilesIn(const std::filesystem::path& folder)
{
    std::string all;
    for (const std::string& name : FilesIn(folder))
        all += ReadWholeFile(folder / name);
    return all;
}

void RunAsAUser(const std::function<void()>& work)
{
    std::thread(
        [&work]
        {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct caps[2]{};
            ASSERT_EQ(::syscall(SYS_capget, &header, caps), 0);
            const uint32_t powers = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
            caps[0].effective &= ~powers;
            caps[0].permitted &= ~powers;
            caps[0].inheritable &= ~powers;
            ASSERT_EQ(::syscall(SYS_capset, &header, caps), 0);
            work();
        })
        .join();
}
