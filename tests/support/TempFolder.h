#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class TempFolder
{
public:
    explicit TempFolder(const std::string& prefix = "tarvo");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the lifetime of the object, restoring the old value.
class ScopedEnv
{
public:
    ScopedEnv(std::string name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool hadValue_ = false;
    std::string oldValue_;
};

// While the object lives, no file this process writes grows past the size: a write past it fails
// ("File too large"), as on a full disk, which a test cannot make without root.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(std::uint64_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    std::uint64_t oldSoft_ = 0;
    std::uint64_t oldHard_ = 0;
    void (*oldHandler_)(int) = nullptr;
};

// The process's mapped memory (its address space in use), in kilobytes.
long VirtualKilobytes();

// While it lives, the process may map at most this much more memory: an allocation past it fails,
// as it would on a machine without the memory. The calling thread's stack is grown by 2 MiB first,
// outside the bound.
class ScopedAddressSpaceHeadroom
{
public:
    explicit ScopedAddressSpaceHeadroom(std::uint64_t bytes);
    ~ScopedAddressSpaceHeadroom();
    ScopedAddressSpaceHeadroom(const ScopedAddressSpaceHeadroom&) = delete;
    ScopedAddressSpaceHeadroom& operator=(const ScopedAddressSpaceHeadroom&) = delete;

private:
    std::uint64_t oldSoft_ = 0;
    std::uint64_t oldHard_ = 0;
};

// Runs the work on a thread of its own that has given up root's power over file permissions (a
// thread's capabilities are its own, and the rest of the program keeps them): a file this user may
// not read or write is so for the work, also where the tests run as root.
void RunAsAUser(const std::function<void()>& work);

// What tells one version of a file from the next: its bytes, its inode and when it was last
// written (a file written again in place, or replaced, is another).
struct FileVersion
{
    std::string bytes;
    std::uint64_t inode = 0;
    std::int64_t writtenSeconds = 0;
    long writtenNanoseconds = 0;

    // Of a missing file: all empty.
    static FileVersion Of(const std::filesystem::path& path);
    bool operator==(const FileVersion&) const = default;
};
// For a failed comparison's message.
std::ostream& operator<<(std::ostream& out, const FileVersion& version);

// Whole file as bytes; empty when missing.
std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);
// The names of what a folder holds, sorted; empty when it is missing.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);
// What the files of a folder hold, one after the other in name order (the logs a program wrote
// there); empty when it is missing.
std::string ReadFilesIn(const std::filesystem::path& folder);
