/*
 * Converts between date text, time_t and tm, with the machine's local time zone as the frame
 * throughout. Parsers read through ReadTime into a zeroed tm, and mktime then turns the fields
 * into a time. Formatters go the other way through strftime into a fixed buffer. No state is kept
 * between calls.
 */
#include "common/DateUtils.h"

#include "common/TextConversions.h"

#include <chrono>
#include <iomanip>
#include <locale>
#include <sstream>

#include <fmt/format.h>

namespace
{
// Reads with the first format; when that fails, reads the same text again with the second into
// the same structure, so fields the first attempt set stay unless the second sets them again.
template <class Char>
bool ReadTime(const std::basic_string<Char>& text, tm& time, const Char* format,
              const Char* fallback = nullptr)
{
    std::basic_istringstream<Char> stream(text);
    stream.imbue(std::locale::classic());
    stream >> std::get_time(&time, format);
    if (!stream.fail() || fallback == nullptr)
        return !stream.fail();
    // str() leaves the error bits alone, so without clear() the second extraction would fail at
    // once.
    stream.clear();
    stream.str(text);
    stream >> std::get_time(&time, fallback);
    return !stream.fail();
}

time_t LocalToTime(tm time)
{
    // -1 lets mktime work out daylight saving; the zeroed value would declare standard time and
    // shift summer times.
    time.tm_isdst = -1;
    return mktime(&time);
}
} // namespace

time_t ParseDateTime(const std::string& text)
{
    tm time{};
    ReadTime(text, time, "%Y-%m-%d %H:%M:%S", "%Y-%m-%d %H:%M");
    const time_t result = LocalToTime(time);
    return result == -1 ? 0 : result;
}

time_t ParseDateToTime(const std::string& text, bool isoOrder)
{
    tm time{};
    if (!ReadTime(text, time, isoOrder ? "%Y-%m-%d" : "%d/%m/%Y"))
        return 0;
    const time_t result = LocalToTime(time);
    return result == -1 ? 0 : result;
}

tm ParseDateToTm(const std::string& text)
{
    tm time{};
    ReadTime(text, time, "%Y-%m-%d", "%d/%m/%Y");
    time.tm_isdst = -1;
    // Called for its effect on the fields: it fills in the weekday and rolls over excess days, so
    // 2024-04-31 becomes 1 May.
    mktime(&time);
    return time;
}

time_t ParseWideTime(const std::wstring& text, const std::wstring& format)
{
    tm time{};
    if (!ReadTime(text, time, format.c_str()))
        return 0;
    return LocalToTime(time);
}

std::wstring FormatTime(time_t time, const std::wstring& format)
{
    tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return {};
    std::string utf8Format;
    try
    {
        utf8Format = WideToUtf8(format);
    }
    catch (const std::exception&)
    {
        return {};
    }
    char buffer[64];
    // strftime returns 0 when the text and its terminator exceed the buffer, so an overlong result
    // is dropped, not cut.
    const std::size_t length = strftime(buffer, sizeof buffer, utf8Format.c_str(), &local);
    return Utf8ToWide(buffer, length);
}

std::wstring FormatServerDateTime(const std::string& text, const std::wstring& format)
{
    if (text.empty())
        return {};
    return FormatTime(ParseDateTime(text), format);
}

std::wstring FormatDateDmy(const tm& date)
{
    // mktime rewrites its argument, hence the copy.
    tm normalised = date;
    if (mktime(&normalised) == -1)
        return {};
    char buffer[32];
    const std::size_t length = strftime(buffer, sizeof buffer, "%d-%m-%Y", &normalised);
    return Utf8ToWide(buffer, length);
}

std::string FormatIsoDate(int year, int month, int day)
{
    return fmt::format("{:04d}-{:02d}-{:02d}", year, month, day);
}

int64_t GetCurrentTimeSeconds()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Integer division drops the fraction: 1,999,999 microseconds give 1.
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count() / 1000000;
}
