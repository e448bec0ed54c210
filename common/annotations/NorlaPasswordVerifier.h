#pragma once
// Local-login passwords are never kept: documents, side files and shapes hold a verifier,
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64), in the same wide-text
// fields where older files held the clear password. A text without the prefix is such a legacy
// password; it is checked in constant time and replaced by a verifier at once.

#include <string>

namespace NorlaPasswordVerifier
{
inline constexpr int kIterations = 100000;

bool IsVerifier(const std::wstring& text);
// A new verifier with a fresh random salt; empty when the random source fails.
std::wstring Make(const std::wstring& password);
// Whether the password matches the verifier (or, for a legacy field, the clear text).
bool Matches(const std::wstring& stored, const std::wstring& password);
// Two texts compared in time that does not depend on where they differ.
bool SameText(const std::wstring& a, const std::wstring& b);
} // namespace NorlaPasswordVerifier
