#pragma once
// Texts that come from outside (a server's fault, an error text, a file name) can be of any
// length; laid out in a dialog, a long run without spaces takes the message thread for seconds or
// for good. What a dialog or alert shows is capped; the log keeps a larger part of the text (a
// server's error text may be a megabyte, and a log line of that size helps no one).

#include <cstddef>
#include <string>

constexpr std::size_t kDisplayTextLimit = 2000;
constexpr std::size_t kLoggedTextLimit = 16384;

// The text when it is no longer than the limit; else its first part and "… n more characters"
// (translated), the text logged once at INFO as LoggedText gives it.
std::wstring LimitDisplayText(const std::wstring& text, std::size_t limit = kDisplayTextLimit);

// The text for a log line, in UTF-8: as it is when no longer than the limit (in characters); else
// its first part, cut between characters, and "… n more characters".
std::string LoggedText(const std::wstring& text, std::size_t limit = kLoggedTextLimit);
