/*
 * Turns bytes into Base64 text and data into a Base64 SHA-1 digest through OpenSSL; the vector and
 * digest functions both end in the pointer version, which does the encoding.
 */
#include "common/Encodings.h"

#include <algorithm>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/sha.h>

std::string Base64Encode(const uint8_t* data, std::size_t size)
{
    std::string result;
    // EVP_EncodeBlock takes an int length: encode in whole 3-byte groups of bounded size.
    constexpr std::size_t chunk = 3 * (1 << 20);
    // Only the last piece can be other than a multiple of three bytes, so padding can occur only
    // at the end.
    for (std::size_t done = 0; done < size;)
    {
        const std::size_t n = std::min(chunk, size - done);
        // Four characters per started group of three, plus the NUL EVP_EncodeBlock adds: 5 bytes
        // need 4 * 2 + 1 = 9, of which 8 are appended.
        std::string encoded(4 * ((n + 2) / 3) + 1, '\0');
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), data + done,
                                            static_cast<int>(n));
        result.append(encoded.data(), static_cast<std::size_t>(written));
        done += n;
    }
    return result;
}

std::string Base64Encode(const std::vector<uint8_t>& data)
{
    return Base64Encode(data.data(), data.size());
}

std::string Sha1Base64(const char* data, std::size_t size)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    unsigned int digestLength = 0;
    if (EVP_Digest(data, size, digest, &digestLength, EVP_sha1(), nullptr) != 1)
        throw std::runtime_error("SHA-1 digest failed");
    return Base64Encode(digest, digestLength);
}
