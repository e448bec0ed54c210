/*
 * Formats log lines and appends them to a file that is opened by the first line and replaced when
 * full. Log checks the level and builds the line without the lock; WriteLine then takes it for the
 * file, its size and the console echo. Since a line gets its number before the lock, lines from
 * several threads may stand in the file out of number order. CloseFile and OpenNewFile expect the
 * caller to hold the lock. The free functions pass a pattern and one argument to the single
 * instance.
 */
#include "common/Logger.h"

#include "common/TextConversions.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>

#include <fmt/chrono.h>

namespace
{
std::tm UtcTime(std::time_t seconds)
{
    // fmt::gmtime throws "time_t value out of range" on times the calendar cannot hold.
    return fmt::gmtime(seconds);
}

// Text from outside (server messages) must not be able to forge a second line.
void AppendEscapingLineBreaks(std::string& line, std::string_view text)
{
    // Going byte by byte is right for UTF-8: the bytes of a multi-byte character are all above
    // 0x7F and cannot equal a line break.
    for (char c : text)
    {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
}
} // namespace

Logger& Logger::Instance()
{
    // Built on the first call, and only once even when threads arrive together.
    static Logger logger;
    return logger;
}

Logger::Logger()
{
    // With an error code, an unreadable working folder gives an empty path and no exception.
    std::error_code ec;
    folder_ = std::filesystem::current_path(ec);
}

Logger::~Logger()
{
    std::lock_guard<std::mutex> guard(lock_);
    CloseFile();
}

void Logger::SetFilePrefix(std::string prefix)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (prefix != filePrefix_)
        CloseFile();
    filePrefix_ = std::move(prefix);
}

void Logger::SetFolder(std::filesystem::path folder)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (folder != folder_)
        CloseFile();
    folder_ = std::move(folder);
}

std::chrono::system_clock::time_point Logger::Now() const
{
    // Loaded once, so a SetClock on another thread cannot turn it null between the test and the
    // call.
    Clock clock = clock_.load();
    return clock != nullptr ? clock() : std::chrono::system_clock::now();
}

std::filesystem::path Logger::CurrentFile() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return currentFile_;
}

const char* Logger::LevelName(int level)
{
    static constexpr const char* names[] = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "CRITICAL", "OFF"};
    if (level < 0 || level > 6)
        return "?";
    return names[level];
}

void Logger::Log(int level, std::string_view text)
{
    if (!IsEnabled(level))
        return;
    std::string line = FormatLine(level, text);
    WriteLine(line);
}

std::string Logger::FormatLine(int level, std::string_view text)
{
    // fetch_add returns the value before the addition, so the first line is number 1. Lines below
    // the minimum level take no number, as Log has already turned them away.
    uint64_t number = sequence_.fetch_add(1) + 1;
    std::string line;
    line.reserve(text.size() + 64);

    // 1500000 microseconds split into second 1 and fraction 500000, printed with six digits.
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Now().time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    auto fraction = static_cast<long long>(micros % 1000000);
    std::size_t threadHash = std::hash<std::thread::id>{}(std::this_thread::get_id());

    fmt::format_to(std::back_inserter(line), "{} [{:%d-%m-%Y][%H:%M:%S}.{:06d}] [{}] [{}] ", number,
                   UtcTime(seconds), fraction, static_cast<uint64_t>(threadHash), LevelName(level));
    AppendEscapingLineBreaks(line, text);
    line += '\n';
    return line;
}

void Logger::WriteLine(const std::string& line)
{
    std::lock_guard<std::mutex> guard(lock_);
    const uint64_t n = line.size();
    // A freshly opened file is empty: rotating it again at once would only leave an empty file.
    if (output_ == nullptr)
        OpenNewFile();
    else if (bytesWritten_ + n > maxFileSize_)
    {
        // With a limit of 100 and 90 bytes written, a line of 10 still fits and one of 11 rotates
        // first. A line longer than the limit is still written whole.
        CloseFile();
        OpenNewFile();
    }

    if (consoleEcho_)
    {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    // Null here means that opening failed; the line is then missing from the file, though the
    // console may have shown it.
    if (output_ != nullptr)
    {
        std::fwrite(line.data(), 1, line.size(), output_);
        // Flushed for each line, so a crash of the process does not take buffered lines with it.
        std::fflush(output_);
        bytesWritten_ += n;
    }
}

void Logger::CloseFile()
{
    if (output_ != nullptr)
    {
        std::fflush(output_);
        std::fclose(output_);
        output_ = nullptr;
    }
    currentFile_.clear();
}

void Logger::OpenNewFile()
{
    bytesWritten_ = 0;
    std::time_t now = std::chrono::system_clock::to_time_t(Now());
    std::string name = fmt::format("{}_{:%Y%m%d_%H%M%S}.log", filePrefix_, UtcTime(now));
    std::filesystem::path path = folder_ / name;

    // A folder that cannot be made drops the line; the next line tries again.
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
        return;
    // Mode "a" adds to an existing file of that name, so a second start within the same second
    // overwrites nothing.
    output_ = std::fopen(path.c_str(), "ae"); // "e": programs the plug-in launches must not inherit the log
    if (output_ != nullptr)
        currentFile_ = path;
}

void Logger::ErrorFormat(const char* pattern, std::size_t length, const char* argument)
{
    // Log tests the level too; testing it here saves the formatting of a line that would be
    // dropped.
    if (!IsEnabled(Error))
        return;
    // Exactly length characters are used, so the pattern need not end in NUL. A malformed pattern,
    // or one that asks for a second argument, throws fmt::format_error.
    std::string owned(pattern, length);
    Log(Error, fmt::format(fmt::runtime(owned), argument != nullptr ? argument : ""));
}

void Logger::WarnFormat(const char* pattern, std::size_t length, const char* argument)
{
    if (!IsEnabled(Warn))
        return;
    std::string owned(pattern, length);
    Log(Warn, fmt::format(fmt::runtime(owned), argument != nullptr ? argument : ""));
}

void LogErrorFormat(const char* pattern, std::size_t length, const char* argument)
{
    Logger::Instance().ErrorFormat(pattern, length, argument);
}

void LogWarnFormat(const char* pattern, std::size_t length, const char* argument)
{
    Logger::Instance().WarnFormat(pattern, length, argument);
}

void LogWideFormat(int level, const wchar_t* pattern, std::size_t length, const std::wstring& argument)
{
    Logger& logger = Logger::Instance();
    if (!logger.IsEnabled(level))
        return;
    std::wstring owned(pattern, length);
    std::wstring text = fmt::format(fmt::runtime(owned), argument);
    logger.Log(level, WideToUtf8(text));
}

void LogErrorWideFormat(const wchar_t* pattern, const std::wstring& argument)
{
    // wcslen finds the length, so this pattern must end in NUL.
    LogWideFormat(Logger::Error, pattern, std::wcslen(pattern), argument);
}
