#pragma once
// Dates and times in the fixed formats of the server and the UI. Parsing uses the "C" locale
// and strftime directives; every conversion to time_t is mktime on local time.

#include <cstdint>
#include <ctime>
#include <string>

// "%Y-%m-%d %H:%M:%S", else "%Y-%m-%d %H:%M"; 0 when mktime fails.
time_t ParseDateTime(const std::string& text);
// "%Y-%m-%d" when isoOrder, else "%d/%m/%Y"; 0 when the text does not match.
time_t ParseDateToTime(const std::string& text, bool isoOrder);
// "%Y-%m-%d", else "%d/%m/%Y", normalised by mktime.
tm ParseDateToTm(const std::string& text);
// 0 when the text does not match the format.
time_t ParseWideTime(const std::wstring& text, const std::wstring& format);
// Local time through strftime; empty when the result does not fit in 63 bytes.
std::wstring FormatTime(time_t time, const std::wstring& format);
// Empty for an empty text.
std::wstring FormatServerDateTime(const std::string& text, const std::wstring& format);
// "%d-%m-%Y"; empty when mktime fails.
std::wstring FormatDateDmy(const tm& date);
std::string FormatIsoDate(int year, int month, int day);
int64_t GetCurrentTimeSeconds();
