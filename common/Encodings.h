#pragma once
// Base64 (RFC 4648, padded, no line breaks) and the SHA-1 fingerprint of image data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::string Base64Encode(const uint8_t* data, std::size_t size);
std::string Base64Encode(const std::vector<uint8_t>& data);
// The 20-byte SHA-1 digest of the data in Base64: 28 characters.
std::string Sha1Base64(const char* data, std::size_t size);
