#pragma once
// What the benchmarks share: seconds of a steady-clock span, this process's resident memory and its
// peak, a child process with its output in a file, waiting for a line of that output, a free
// loopback port, a file of random bytes, a folder served by python's http.server and curl
// fetching from it, and the flush of a file to disk.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench
{
inline double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The resident memory now, in MiB.
inline double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The peak resident memory counted from now on (the kernel's high-water mark is set back to
// the resident memory as it stands); the writer's freed memory goes back to the system first.
inline void ResetPeakResident()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory since the last reset (or the start), in MiB.
inline double PeakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct Child
{
    pid_t pid = -1;

    // Output to the file; the environment gets the pairs.
    static Child Start(std::vector<std::string> arguments, const std::filesystem::path& output,
                       const std::vector<std::pair<std::string, std::string>>& environment = {})
    {
        Child child;
        child.pid = ::fork();
        if (child.pid == 0)
        {
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            for (const auto& [name, value] : environment)
                ::setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            for (auto& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        return child;
    }

    struct End
    {
        int status = -1;
        long peakKiB = 0;
        double cpuSeconds = 0; // user and system
    };

    // Once it has ended: its exit status, peak memory and processor time.
    End Wait()
    {
        rusage usage{};
        int status = 0;
        ::wait4(pid, &status, 0, &usage);
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss,
                seconds(usage.ru_utime) + seconds(usage.ru_stime)};
    }

    End Stop()
    {
        ::kill(pid, SIGTERM);
        return Wait();
    }
};

inline std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first line of the file that holds the text, waiting up to 30 seconds; empty when none came.
inline std::string WaitForLine(const std::filesystem::path& file, const std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos)
                return line;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

inline uint16_t FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

// Written block by block, so that no more than a block is ever in memory.
inline void WriteRandomFile(const std::filesystem::path& path, uint64_t size)
{
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(42);
    std::vector<uint64_t> block(1 << 16);
    for (uint64_t written = 0; written < size;)
    {
        for (auto& word : block)
            word = random();
        const auto n = std::min<uint64_t>(size - written, block.size() * sizeof(uint64_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        written += n;
    }
}

struct HttpServer
{
    Child child;
    int port = 0;
};

// python3 -m http.server serving the folder on loopback, or none when it did not start.
inline std::optional<HttpServer> ServeOverHttp(const std::filesystem::path& folder,
                                               const std::filesystem::path& log)
{
    HttpServer http{Child::Start(
        {"python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", folder.string(), "0"},
        log)};
    const std::string serving = WaitForLine(log, "Serving HTTP");
    if (serving.empty())
        return std::nullopt;
    http.port = std::stoi(serving.substr(serving.find("port ") + 5));
    return http;
}

// The seconds curl takes to fetch the url into the file; -1 when it failed.
inline double CurlSeconds(const std::string& url, const std::filesystem::path& output,
                          const std::filesystem::path& log)
{
    const auto start = std::chrono::steady_clock::now();
    Child curl = Child::Start({"curl", "-s", "-f", "-o", output.string(), url}, log);
    const int status = curl.Wait().status;
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    return status == 0 ? seconds : -1;
}
// The seconds fsync takes to bring the file's data to disk; -1 when it failed.
inline double FsyncSeconds(const std::filesystem::path& file)
{
    const auto start = std::chrono::steady_clock::now();
    const int descriptor = ::open(file.c_str(), O_RDONLY);
    if (descriptor < 0)
        return -1;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced ? Seconds(std::chrono::steady_clock::now() - start) : -1;
}
} // namespace bench
