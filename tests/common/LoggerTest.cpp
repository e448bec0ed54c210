// The logger is one object per process, so every test points it at its own folder
// (which also closes the file an earlier test left open) and restores the clock.
#include "common/Logger.h"

#include "tests/support/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <utf8.h>

namespace fs = std::filesystem;

namespace
{
// A clock that starts at a given time and advances by a fixed step on every reading.
std::atomic<int64_t> fakeMicros{0};
// Zero freezes the clock.
std::atomic<int64_t> fakeStepMicros{0};

// fetch_add returns the value from before the step, so the first reading is exactly the start
// time. Being atomic, it gives threads that read at once different times whenever the step is not
// zero.
std::chrono::system_clock::time_point FakeNow()
{
    return std::chrono::system_clock::time_point(
        std::chrono::microseconds(fakeMicros.fetch_add(fakeStepMicros.load())));
}

// 2 January 2025, 03:04:05 UTC.
constexpr int64_t kJan2025Micros = 1735787045LL * 1000000;

// Groups in order: 1 the sequence number, 2 to 4 day, month and year, 5 to 8 the time down to
// microseconds, 9 the thread, 10 the level and 11 the text. Lines() picks them by these numbers,
// so a new group here shifts its indexes.
const std::regex kLinePattern(R"((\d+) \[(\d{2})-(\d{2})-(\d{4})\]\[(\d{2}):(\d{2}):(\d{2})\.(\d{6})\] )"
                              R"(\[(\d+)\] \[(TRACE|DEBUG|INFO|WARN|ERROR|CRITICAL|OFF|\?)\] (.*))");
// The name is exact to the second, so tests that rotate step the clock by a whole second to give
// each file its own name.
const std::regex kFileNamePattern(R"(tarvoplugin_\d{8}_\d{6}\.log)");

// One log line taken apart by kLinePattern, with the file it stood in.
struct Line
{
    uint64_t sequence = 0;
    std::string thread;
    std::string level;
    std::string text;
    std::string file;
    // Includes the line feed, so sums of this field can be compared with file sizes and limits.
    std::size_t bytes = 0;
};

class LoggerTest : public testing::Test
{
protected:
    // Every setting a test may have changed is set again here, because the logger keeps them from
    // one test to the next.
    void SetUp() override
    {
        Logger& logger = Logger::Instance();
        logger.SetFolder(logs_);
        logger.SetFilePrefix("tarvoplugin");
        // 10 MiB, far more than a test writes unless it sets a limit of its own.
        logger.SetMaxFileSize(10485760);
        logger.SetMinLevel(Logger::Trace);
        logger.SetConsoleOutput(false);
    }
    // Runs even when an ASSERT has left the test early, so neither the fake clock nor a raised
    // level reaches the next test.
    void TearDown() override
    {
        Logger::Instance().SetClock(nullptr);
        Logger::Instance().SetMinLevel(Logger::Trace);
    }

    // The time is set before the clock is installed, so no reading uses values of an earlier test.
    static void UseFakeClock(int64_t startMicros, int64_t stepMicros)
    {
        fakeMicros = startMicros;
        fakeStepMicros = stepMicros;
        Logger::Instance().SetClock(&FakeNow);
    }

    // The names carry date and time, so sorting by name is sorting by creation time. The folder
    // may not exist yet, as when no line has been written, and then the list is empty.
    std::vector<fs::path> Files() const
    {
        std::vector<fs::path> files;
        if (fs::exists(logs_))
            for (const auto& entry : fs::directory_iterator(logs_))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    // Every line of every file, in file order; a line that breaks the format fails the test.
    std::vector<Line> Lines() const
    {
        std::vector<Line> lines;
        for (const fs::path& file : Files())
        {
            std::string content = ReadWholeFile(file);
            // A file whose last line is cut short fails here.
            EXPECT_TRUE(content.empty() || content.back() == '\n') << file;
            std::istringstream in(content);
            for (std::string text; std::getline(in, text);)
            {
                std::smatch m;
                if (!std::regex_match(text, m, kLinePattern))
                {
                    ADD_FAILURE() << "malformed line in " << file << ": " << text;
                    continue;
                }
                lines.push_back(
                    {std::stoull(m[1]), m[9], m[10], m[11], file.filename().string(), text.size() + 1});
            }
        }
        return lines;
    }

    // Must be declared before logs_, whose initialiser uses it.
    TempFolder temp_;
    fs::path logs_ = temp_ / "tarvologs";
};
} // namespace

TEST_F(LoggerTest, LineAndFileNameHaveTheSpecifiedForm)
{
    // With a step of zero the file name and the line show the same time, however often the clock
    // is read. The 42 microseconds appear as .000042.
    UseFakeClock(kJan2025Micros + 42, 0);
    Logger::Instance().Log(Logger::Info, "Initializing Tarvo Plugin");

    const auto files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "tarvoplugin_20250102_030405.log");
    EXPECT_EQ(Logger::Instance().CurrentFile(), files[0]);
    const std::string thread = std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    // The sequence number is left open because it counts on through the whole process and depends
    // on the tests run before.
    const std::regex expected(R"(\d+ \[02-01-2025\]\[03:04:05\.000042\] \[)" + thread +
                              R"(\] \[INFO\] Initializing Tarvo Plugin\n)");
    EXPECT_TRUE(std::regex_match(ReadWholeFile(files[0]), expected)) << ReadWholeFile(files[0]);
}

TEST_F(LoggerTest, EveryEntryFormWritesOneLine)
{
    struct Case
    {
        std::function<void()> log;
        const char* level;
        std::string text;
    };
    Logger& logger = Logger::Instance();
    // Where a number follows the pattern it is the pattern's length in characters: "e={}!" with 4
    // is cut to "e={}" and gives "e=x" without the exclamation mark. A level outside the known
    // ones is written as "?" and the line is kept. Wide text ends up as UTF-8, so the one emoji
    // becomes four bytes.
    const Case cases[] = {
        {[&] { logger.Log(Logger::Warn, "plain"); }, "WARN", "plain"},
        {[&] { logger.Log(Logger::Trace, ""); }, "TRACE", ""},
        {[&] { logger.Log(7, "beyond"); }, "?", "beyond"},
        {[&] { logger.Log(100, "far beyond"); }, "?", "far beyond"},
        // Text from outside cannot start a line of its own.
        {[&] { logger.Log(Logger::Error, "a\nb\r\nc"); }, "ERROR", "a\\nb\\r\\nc"},
        {[&] { logger.LogFormat(Logger::Error, "Exception: {} Desc: {}", ERR_ERROR_INTERNO, "d"); }, "ERROR",
         "Exception: ERR_ERROR_INTERNO(36) Desc: d"},
        {[&] { logger.ErrorFormat("e={}!", 4, "x"); }, "ERROR", "e=x"},
        {[] { LogWarnFormat("w {}", 4, "y"); }, "WARN", "w y"},
        {[] { LogWideFormat(Logger::Critical, L"{} \u00e9", 4, L"\U0001F600"); }, "CRITICAL",
         "\xF0\x9F\x98\x80 \xC3\xA9"},
        {[] { LogErrorWideFormat(L"wide {}", L"z"); }, "ERROR", "wide z"},
    };
    for (const Case& c : cases)
        c.log();

    const auto lines = Lines();
    // The loop below pairs lines with cases by index, so the counts must agree first. An unescaped
    // line feed in a text would already show up here.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i].level, cases[i].level) << i;
        EXPECT_EQ(lines[i].text, cases[i].text) << i;
        if (i > 0)
        {
            EXPECT_EQ(lines[i].sequence, lines[i - 1].sequence + 1) << i;
        }
    }
}

TEST_F(LoggerTest, EntriesBelowTheMinimumAreDroppedWithoutANumberOrFormatting)
{
    Logger& logger = Logger::Instance();
    logger.SetMinLevel(Logger::Info);
    logger.Log(Logger::Info, "first");
    logger.Log(Logger::Debug, "dropped");
    logger.LogFormat(Logger::Trace, "dropped {}", 1);
    // Off lies above Critical too, so nothing passes until the level is lowered again.
    logger.SetMinLevel(Logger::Off);
    // A bad pattern or argument is never looked at...
    EXPECT_NO_THROW(logger.ErrorFormat("{", 1, "x"));
    EXPECT_NO_THROW(LogWideFormat(Logger::Critical, L"{", 1, std::wstring(1, wchar_t(0xD800))));
    logger.SetMinLevel(Logger::Info);
    logger.Log(Logger::Info, "second");
    // ...unless the entry passes.
    EXPECT_THROW(logger.ErrorFormat("{", 1, "x"), fmt::format_error);

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "first");
    EXPECT_EQ(lines[1].text, "second");
    // Consecutive numbers show that the entries dropped in between used none up.
    EXPECT_EQ(lines[1].sequence, lines[0].sequence + 1);
}

TEST_F(LoggerTest, WideTextThatIsNotUnicodeThrowsAndLogsNothing)
{
    // 0x110000 is one past the last Unicode code point.
    EXPECT_THROW(LogErrorWideFormat(L"bad {}", std::wstring(1, wchar_t(0x110000))), utf8::invalid_code_point);
    // The conversion fails before any file is opened, so not even an empty one is left.
    EXPECT_TRUE(Files().empty());
}

TEST_F(LoggerTest, RotatesWhenTheNextLineWouldPassTheLimit)
{
    UseFakeClock(kJan2025Micros, 1000000); // one second per reading: every file has its own name
    Logger& logger = Logger::Instance();
    // Written only to measure a line, since the length of the thread text differs from run to run.
    logger.Log(Logger::Info, "probe");
    const Line probe = Lines().at(0);
    // Bytes of a line of this test with the given sequence number and text.
    const std::size_t fixed = probe.bytes - std::to_string(probe.sequence).size() - probe.text.size();
    // The digits of the number are counted separately, because going from 99 to 100 makes a line
    // one byte longer.
    auto bytesOf = [&](uint64_t sequence, const std::string& text)
    { return fixed + std::to_string(sequence).size() + text.size(); };

    const std::string fits = "ends exactly at the limit";
    // Exactly the size of the first two lines: a file may reach the limit but not pass it.
    logger.SetMaxFileSize(probe.bytes + bytesOf(probe.sequence + 1, fits));
    logger.Log(Logger::Info, fits);
    logger.Log(Logger::Info, "starts a new file");
    const std::string huge(probe.bytes * 3, 'h');
    logger.Log(Logger::Info, huge); // a new file, written whole although longer than the limit
    logger.Log(Logger::Info, "after the long line");

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].file, lines[0].file);
    EXPECT_NE(lines[2].file, lines[1].file);
    EXPECT_NE(lines[3].file, lines[2].file);
    EXPECT_EQ(lines[3].text, huge);
    EXPECT_NE(lines[4].file, lines[3].file);
    // The probe and the fitting line share the first file; each of the other three lines has one
    // to itself.
    EXPECT_EQ(Files().size(), 4u);
    for (const auto& file : Files())
        EXPECT_TRUE(std::regex_match(file.filename().string(), kFileNamePattern)) << file;
}

TEST_F(LoggerTest, ManyThreadsIntoASmallLimit)
{
    // All threads share this clock, and a second per reading keeps the names of rotated files
    // apart.
    UseFakeClock(kJan2025Micros, 1000000);
    constexpr uint64_t kLimit = 4096;
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 400;
    Logger& logger = Logger::Instance();
    logger.SetMaxFileSize(kLimit);
    logger.SetMinLevel(Logger::Info);

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&logger, t]
            {
                for (int i = 0; i < kLinesEach; ++i)
                {
                    logger.LogFormat(Logger::Info, "thread {} line {}", t, i);
                    // Mixed in to show that dropped entries leave no gaps in the numbering under
                    // load either.
                    logger.Log(Logger::Debug, "dropped");
                }
            });
    for (auto& thread : threads)
        thread.join();

    const auto lines = Lines();
    // 8 threads with 400 lines each make 3,200.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesEach));
    std::set<uint64_t> sequences;
    std::map<std::string, std::set<std::string>> textsByThread;
    std::size_t total = 0;
    for (const Line& line : lines)
    {
        EXPECT_EQ(line.level, "INFO");
        sequences.insert(line.sequence);
        textsByThread[line.thread].insert(line.text);
        total += line.bytes;
    }
    // Unique and without gaps.
    EXPECT_EQ(sequences.size(), lines.size());
    // With all numbers different, last minus first plus one equals the count only if none is
    // skipped.
    EXPECT_EQ(*sequences.rbegin() - *sequences.begin() + 1, lines.size());
    // Each thread's lines are all there, under one thread text.
    ASSERT_EQ(textsByThread.size(), static_cast<std::size_t>(kThreads));
    for (const auto& [thread, texts] : textsByThread)
        EXPECT_EQ(texts.size(), static_cast<std::size_t>(kLinesEach)) << thread;

    const auto files = Files();
    // No file holds more than the limit, so at least this many are needed for all the bytes.
    EXPECT_GE(files.size(), total / kLimit);
    for (const auto& file : files)
    {
        EXPECT_TRUE(std::regex_match(file.filename().string(), kFileNamePattern)) << file;
        // Applies without exception because every line here is far shorter than the limit.
        EXPECT_LE(fs::file_size(file), kLimit) << file;
    }
}

TEST_F(LoggerTest, AFolderThatCannotBeMadeDropsTheLine)
{
    // A plain file stands where a parent folder is needed, so the log folder cannot be created
    // below it.
    WriteWholeFile(temp_ / "plain-file", "x");
    Logger& logger = Logger::Instance();
    logger.SetFolder(temp_ / "plain-file" / "logs");
    // The failure stays inside the logger and does not reach the caller.
    EXPECT_NO_THROW(logger.Log(Logger::Error, "nowhere to go"));
    EXPECT_TRUE(logger.CurrentFile().empty());

    logger.SetFolder(logs_);
    logger.Log(Logger::Error, "written");
    const auto lines = Lines();
    // The line lost earlier was not kept back for the new folder.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "written");
}

TEST_F(LoggerTest, AFolderDeletedWhileRunningIsMadeAgainAtTheNextRotation)
{
    UseFakeClock(kJan2025Micros, 1000000);
    Logger& logger = Logger::Instance();
    logger.SetMaxFileSize(200);
    logger.Log(Logger::Info, "before");
    fs::remove_all(logs_);
    // The deleted file is still open, so this line is written without an error but has no name on
    // disk any more.
    logger.Log(Logger::Info, "into the open file");
    EXPECT_FALSE(fs::exists(logs_));
    logger.Log(Logger::Info, std::string(150, 'r')); // passes the limit
    const auto lines = Lines();
    // The first two lines went with the deleted file; only the one that caused the rotation is in
    // the new folder.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, std::string(150, 'r'));
}
