#pragma once
// Files the server names in its answers. The transfer saves an attachment under its name made
// one safe path component; a name taken from an answer's record is joined to the folder the
// same way, so it never reaches outside that folder.

#include <optional>
#include <string>

// The file under the name in the folder; none when the name cannot be made safe or no regular
// file is there (the attachment did not arrive).
std::optional<std::wstring> ReceivedServerFile(const std::wstring& folder, const std::wstring& name);
