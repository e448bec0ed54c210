#pragma once
// Names from outside (server records, attachment names, documents, the companion application)
// become one safe path component before they are joined to a folder.

#include <optional>
#include <string>

// Separators and control characters become '_'. Refused (nullopt): an empty name, ".", "..",
// a name holding NUL, and one longer than a file name can be (255 bytes of UTF-8).
std::optional<std::wstring> MakeSafePathComponent(const std::wstring& name);
