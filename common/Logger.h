#pragma once
// The process-wide log: one line per entry, appended to a file that rotates
// when the next line would pass the size limit. Safe from any thread.

#include "common/SCErrorTypes.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <fmt/xchar.h>

class Logger
{
public:
    enum Level : int
    {
        Trace = 0,
        Debug = 1,
        Info = 2,
        Warn = 3,
        Error = 4,
        Critical = 5,
        Off = 6,
    };

    using Clock = std::chrono::system_clock::time_point (*)();

    static Logger& Instance();

    // A new prefix or folder takes effect with the next line: the open file is closed.
    void SetFilePrefix(std::string prefix);
    void SetFolder(std::filesystem::path folder);
    void SetMaxFileSize(uint64_t bytes) { maxFileSize_ = bytes; }
    void SetMinLevel(int level) { minLevel_.store(level); }
    void SetConsoleOutput(bool on) { consoleEcho_ = on; }
    // Replaces the system clock (null restores it); for tests.
    void SetClock(Clock clock) { clock_.store(clock); }

    bool IsEnabled(int level) const { return level >= minLevel_.load(); }

    void Log(int level, std::string_view text);

    template <class... Args>
    void LogFormat(int level, fmt::format_string<Args...> pattern, Args&&... args)
    {
        if (!IsEnabled(level))
            return;
        Log(level, fmt::format(pattern, std::forward<Args>(args)...));
    }

    void ErrorFormat(const char* pattern, std::size_t length, const char* argument);
    void WarnFormat(const char* pattern, std::size_t length, const char* argument);

    // The file the next line goes to (empty before the first line); for diagnostics and tests.
    std::filesystem::path CurrentFile() const;

    static const char* LevelName(int level);

    ~Logger();

private:
    Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    std::chrono::system_clock::time_point Now() const;
    std::string FormatLine(int level, std::string_view text);
    void WriteLine(const std::string& line);
    void OpenNewFile();
    void CloseFile();

    mutable std::mutex lock_;
    std::FILE* output_ = nullptr;
    std::filesystem::path currentFile_;
    std::filesystem::path folder_;
    std::string filePrefix_ = "app";
    uint64_t maxFileSize_ = 5242880;
    uint64_t bytesWritten_ = 0;
    std::atomic<uint64_t> sequence_{0};
    std::atomic<int> minLevel_{Trace};
    bool consoleEcho_ = false;
    std::atomic<Clock> clock_{nullptr};
};

void LogErrorFormat(const char* pattern, std::size_t length, const char* argument);
void LogWarnFormat(const char* pattern, std::size_t length, const char* argument);
// Wide pattern with one wide argument; formatted as wide text, then logged as UTF-8.
void LogWideFormat(int level, const wchar_t* pattern, std::size_t length, const std::wstring& argument);
void LogErrorWideFormat(const wchar_t* pattern, const std::wstring& argument);
