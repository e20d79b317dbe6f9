// SHA-256 for the browser build, with the one call of OpenSSL's the game makes (picture
// cache file names); the browser build has no OpenSSL. Sha256.cpp beside this folder.
#pragma once
#include <cstddef>

#define SHA256_DIGEST_LENGTH 32

unsigned char* SHA256(const unsigned char* data, std::size_t length, unsigned char* digest);
