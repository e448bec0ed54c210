#pragma once
// The text forms of text-style values: numbers as the host formats them and as the "C" locale
// reads them, and fields joined by ':'.

#include "host/text/TextAttributes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace norla::values
{
// The host's automatic value for tracking, scales, tints and kerning.
inline constexpr double kAuto = -9999.0;
bool IsNear(double value, double target);

std::wstring FormatReal(double value);
std::wstring FormatInt(int64_t value);
// Whole text only; anything else throws std::bad_cast.
double ParseReal(const std::wstring& text);
int64_t ParseInt(const std::wstring& text);

// Pieces between the separator, empty ones dropped.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator = L':');
// Pieces by position, empty ones kept.
std::vector<std::wstring> SplitKeepingEmpty(const std::wstring& text, wchar_t separator = L':');
std::wstring Join(const std::vector<std::wstring>& fields, wchar_t separator = L':');

// A host value as a number, whatever its integer or real type; 0 for other types.
double AsNumber(const host::AttributeValue& value);
} // namespace norla::values
