#pragma once
// Texts that come from outside (a server's fault, an error text, a file name) can be of any
// length; laid out in a dialog, a long run without spaces takes the message thread for seconds or
// for good. What a dialog or alert shows is capped; the whole text goes to the log.

#include <cstddef>
#include <string>

constexpr std::size_t kDisplayTextLimit = 2000;

// The text when it is no longer than the limit; else its first part and "… n more characters"
// (translated), the whole text logged once at INFO.
std::wstring LimitDisplayText(const std::wstring& text, std::size_t limit = kDisplayTextLimit);
