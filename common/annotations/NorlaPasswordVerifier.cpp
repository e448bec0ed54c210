/*
 * Turns a password into a self-describing text, prefix, iterations, salt and hash parted by '$',
 * and checks passwords against such a text. Make draws a new salt and derives the hash; Matches
 * derives again with the salt and count found in the stored text and compares the results. Both go
 * through Derive, so changing the encoding or digest there would invalidate texts already stored.
 */
#include "common/annotations/NorlaPasswordVerifier.h"

#include "common/TextConversions.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace
{
constexpr std::wstring_view kPrefix = L"pbkdf2-sha256$";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string Base64(const unsigned char* data, int size)
{
    // 16 bytes give 24 characters, 32 give 44. EVP_EncodeBlock also writes a final zero, which
    // lands on the string's own terminator.
    std::string out(static_cast<std::size_t>(4 * ((size + 2) / 3)), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, size);
    out.resize(static_cast<std::size_t>(written));
    return out;
}

bool FromBase64(const std::string& text, std::vector<unsigned char>& out)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    out.assign(text.size() / 4 * 3, 0);
    const int size = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
    if (size < 0)
        return false;
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t padding = 0;
    // A 16-byte salt arrives as 24 characters ending in "==": 18 bytes are decoded and 2 taken
    // off.
    for (auto it = text.rbegin(); it != text.rend() && *it == '=' && padding < 2; ++it)
        ++padding;
    out.resize(static_cast<std::size_t>(size) - padding);
    return true;
}

bool Derive(const std::wstring& password, const std::vector<unsigned char>& salt, int iterations,
            unsigned char (&hash)[kHashBytes])
{
    std::string utf8;
    try
    {
        utf8 = WideToUtf8(password);
    }
    catch (const std::exception&)
    {
        // A password that cannot be converted counts as a failed derivation.
        return false;
    }
    const bool derived =
        PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes, hash) == 1;
    // OPENSSL_cleanse, because an optimizer may drop a plain overwrite of memory about to be
    // freed.
    OPENSSL_cleanse(utf8.data(), utf8.size());
    return derived;
}

std::wstring Compose(int iterations, const std::vector<unsigned char>& salt, const unsigned char* hash)
{
    // Base64 has no '$', so Matches can split the text without ambiguity.
    return std::wstring(kPrefix) + std::to_wstring(iterations) + L"$" +
           Utf8ToWide(Base64(salt.data(), static_cast<int>(salt.size()))) + L"$" +
           Utf8ToWide(Base64(hash, kHashBytes));
}
} // namespace

namespace NorlaPasswordVerifier
{
bool IsVerifier(const std::wstring& text)
{
    // Tests the prefix alone; the remaining fields are examined in Matches.
    return text.starts_with(kPrefix);
}

std::wstring Make(const std::wstring& password)
{
    std::vector<unsigned char> salt(kSaltBytes);
    unsigned char hash[kHashBytes];
    // An empty result means that no verifier could be made, so callers must test for it before
    // storing.
    if (RAND_bytes(salt.data(), kSaltBytes) != 1 || !Derive(password, salt, kIterations, hash))
        return {};
    const std::wstring verifier = Compose(kIterations, salt, hash);
    OPENSSL_cleanse(hash, sizeof hash);
    return verifier;
}

bool Matches(const std::wstring& stored, const std::wstring& password)
{
    if (!IsVerifier(stored))
        return SameText(stored, password);
    const std::string rest = WideToUtf8(stored.substr(kPrefix.size()));
    const auto first = rest.find('$');
    const auto second = first == std::string::npos ? first : rest.find('$', first + 1);
    if (second == std::string::npos)
        return false;
    char* end = nullptr;
    const long iterations = std::strtol(rest.substr(0, first).c_str(), &end, 10);
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    if (end == nullptr || *end != '\0' || iterations < 1 || iterations > 10000000 ||
        !FromBase64(rest.substr(first + 1, second - first - 1), salt) ||
        !FromBase64(rest.substr(second + 1), expected) || expected.size() != kHashBytes)
        return false;
    unsigned char hash[kHashBytes];
    // The cast loses nothing: the count has passed the bounds of 1 and 10000000.
    if (!Derive(password, salt, static_cast<int>(iterations), hash))
        return false;
    // Reads 32 bytes on both sides, which is why the decoded hash had to have exactly that size.
    // Its running time does not depend on where the bytes differ.
    const bool same = CRYPTO_memcmp(hash, expected.data(), kHashBytes) == 0;
    OPENSSL_cleanse(hash, sizeof hash);
    return same;
}

bool SameText(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    // The size is in bytes, hence the factor for wchar_t, whose width differs between platforms.
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size() * sizeof(wchar_t)) == 0;
}
} // namespace NorlaPasswordVerifier
