#pragma once
// Decimals as the program's XML holds them, through a named locale (callers pass "C"): read with
// white space around the number allowed, anything else throws std::bad_cast; written in fixed
// notation with six decimals (2.500000).

#include <string>

double ParseDoubleWithLocale(const std::wstring& text, const char* localeName);
std::wstring FormatDoubleFixedWithLocale(double value, const char* localeName);
