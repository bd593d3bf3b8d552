#pragma once

#include <array>
#include <cstdint>
#include <string>

// The MD5 message digest of RFC 1321, used for the signature of authenticated REST calls.

using TMD5Digest = std::array<uint8_t, 16>;

struct TMD5Context {
    uint32_t State[4];  // A, B, C, D
    uint32_t Count[2];  // message length in bits, modulo 2^64; low word first
    uint8_t Buffer[64]; // the block being filled
};

extern const uint8_t MD5Padding[64];
extern const char MD5HexDigits[17];

TMD5Digest MD5DigestOfString(const std::string& S);
std::string MD5DigestToHex(TMD5Digest Digest);

void MD5Init(TMD5Context& Context);
void MD5Update(TMD5Context& Context, const void* Input, uint32_t Length);
void MD5Final(TMD5Context& Context, TMD5Digest& Digest);
void MD5Transform(const uint8_t* Block, uint32_t State[4]);

// Mind the units: MD5Decode counts input bytes, MD5Encode counts input words.
void MD5Decode(const uint8_t* Input, uint32_t* Output, uint32_t Length);
void MD5Encode(const uint32_t* Input, uint8_t* Output, uint32_t Length);

inline uint32_t MD5F(uint32_t x, uint32_t y, uint32_t z) {
    return (x & y) | (~x & z);
}
inline uint32_t MD5G(uint32_t x, uint32_t y, uint32_t z) {
    return (x & z) | (y & ~z);
}
inline uint32_t MD5H(uint32_t x, uint32_t y, uint32_t z) {
    return x ^ y ^ z;
}
inline uint32_t MD5I(uint32_t x, uint32_t y, uint32_t z) {
    return y ^ (x | ~z);
}

inline void MD5RotateLeft(uint32_t& x, uint8_t n) {
    x = (x << n) | (x >> (32 - n));
}

inline void MD5FF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint8_t s, uint32_t t) {
    a += MD5F(b, c, d) + x + t;
    MD5RotateLeft(a, s);
    a += b;
}
inline void MD5GG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint8_t s, uint32_t t) {
    a += MD5G(b, c, d) + x + t;
    MD5RotateLeft(a, s);
    a += b;
}
inline void MD5HH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint8_t s, uint32_t t) {
    a += MD5H(b, c, d) + x + t;
    MD5RotateLeft(a, s);
    a += b;
}
inline void MD5II(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint8_t s, uint32_t t) {
    a += MD5I(b, c, d) + x + t;
    MD5RotateLeft(a, s);
    a += b;
}
