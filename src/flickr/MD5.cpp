/*
 * Computes MD5 digests, either in one call through MD5DigestOfString or piecewise. The piecewise
 * order is MD5Init, any number of MD5Update calls, then MD5Final. The context carries the running
 * state, the bit count and the bytes of an unfinished block between calls, and MD5Transform folds
 * each full 64-byte block into the state. How the input is cut into updates does not affect the
 * digest.
 */
#include "flickr/MD5.h"

#include <cstring>

// Only the first byte is named; the language fills the other 63 with zeros, which is the padding
// MD5 needs.
const uint8_t MD5Padding[64] = {0x80};
const char MD5HexDigits[17] = "0123456789abcdef";

// Assembles words with the lowest byte first whatever the machine's own byte order: 01 02 03 04
// becomes 0x04030201. One to three bytes left over at the end are ignored.
void MD5Decode(const uint8_t* Input, uint32_t* Output, uint32_t Length) {
    for (uint32_t i = 0, j = 0; j + 4 <= Length; ++i, j += 4) {
        Output[i] = uint32_t(Input[j]) | (uint32_t(Input[j + 1]) << 8) | (uint32_t(Input[j + 2]) << 16) |
                    (uint32_t(Input[j + 3]) << 24);
    }
}

// The inverse of MD5Decode; Output must have room for four bytes per input word.
void MD5Encode(const uint32_t* Input, uint8_t* Output, uint32_t Length) {
    for (uint32_t i = 0, j = 0; i < Length; ++i, j += 4) {
        Output[j] = uint8_t(Input[i]);
        Output[j + 1] = uint8_t(Input[i] >> 8);
        Output[j + 2] = uint8_t(Input[i] >> 16);
        Output[j + 3] = uint8_t(Input[i] >> 24);
    }
}

// Block must supply 64 readable bytes. The rounds work on copies of the state, which is changed
// only by the additions at the end.
void MD5Transform(const uint8_t* Block, uint32_t State[4]) {
    uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
    uint32_t x[16];
    MD5Decode(Block, x, 64);

    // Round 1
    MD5FF(a, b, c, d, x[0], 7, 0xd76aa478);
    // Each call rewrites only its first argument, and the roles shift by one place per call, so a,
    // d, c and b change in turn. Every call uses the result of the one before, so their order must
    // not change.
    MD5FF(d, a, b, c, x[1], 12, 0xe8c7b756);
    MD5FF(c, d, a, b, x[2], 17, 0x242070db);
    MD5FF(b, c, d, a, x[3], 22, 0xc1bdceee);
    MD5FF(a, b, c, d, x[4], 7, 0xf57c0faf);
    MD5FF(d, a, b, c, x[5], 12, 0x4787c62a);
    MD5FF(c, d, a, b, x[6], 17, 0xa8304613);
    MD5FF(b, c, d, a, x[7], 22, 0xfd469501);
    MD5FF(a, b, c, d, x[8], 7, 0x698098d8);
    MD5FF(d, a, b, c, x[9], 12, 0x8b44f7af);
    MD5FF(c, d, a, b, x[10], 17, 0xffff5bb1);
    MD5FF(b, c, d, a, x[11], 22, 0x895cd7be);
    MD5FF(a, b, c, d, x[12], 7, 0x6b901122);
    MD5FF(d, a, b, c, x[13], 12, 0xfd987193);
    MD5FF(c, d, a, b, x[14], 17, 0xa679438e);
    MD5FF(b, c, d, a, x[15], 22, 0x49b40821);

    // Round 2
    MD5GG(a, b, c, d, x[1], 5, 0xf61e2562);
    // The word index advances by 5 modulo 16 in this round: 1, 6, 11, 0 and so on.
    MD5GG(d, a, b, c, x[6], 9, 0xc040b340);
    MD5GG(c, d, a, b, x[11], 14, 0x265e5a51);
    MD5GG(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    MD5GG(a, b, c, d, x[5], 5, 0xd62f105d);
    MD5GG(d, a, b, c, x[10], 9, 0x02441453);
    MD5GG(c, d, a, b, x[15], 14, 0xd8a1e681);
    MD5GG(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    MD5GG(a, b, c, d, x[9], 5, 0x21e1cde6);
    MD5GG(d, a, b, c, x[14], 9, 0xc33707d6);
    MD5GG(c, d, a, b, x[3], 14, 0xf4d50d87);
    MD5GG(b, c, d, a, x[8], 20, 0x455a14ed);
    MD5GG(a, b, c, d, x[13], 5, 0xa9e3e905);
    MD5GG(d, a, b, c, x[2], 9, 0xfcefa3f8);
    MD5GG(c, d, a, b, x[7], 14, 0x676f02d9);
    MD5GG(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    // Round 3
    MD5HH(a, b, c, d, x[5], 4, 0xfffa3942);
    // Here the index advances by 3 modulo 16: 5, 8, 11, 14, 1.
    MD5HH(d, a, b, c, x[8], 11, 0x8771f681);
    MD5HH(c, d, a, b, x[11], 16, 0x6d9d6122);
    MD5HH(b, c, d, a, x[14], 23, 0xfde5380c);
    MD5HH(a, b, c, d, x[1], 4, 0xa4beea44);
    MD5HH(d, a, b, c, x[4], 11, 0x4bdecfa9);
    MD5HH(c, d, a, b, x[7], 16, 0xf6bb4b60);
    MD5HH(b, c, d, a, x[10], 23, 0xbebfbc70);
    MD5HH(a, b, c, d, x[13], 4, 0x289b7ec6);
    MD5HH(d, a, b, c, x[0], 11, 0xeaa127fa);
    MD5HH(c, d, a, b, x[3], 16, 0xd4ef3085);
    MD5HH(b, c, d, a, x[6], 23, 0x04881d05);
    MD5HH(a, b, c, d, x[9], 4, 0xd9d4d039);
    MD5HH(d, a, b, c, x[12], 11, 0xe6db99e5);
    MD5HH(c, d, a, b, x[15], 16, 0x1fa27cf8);
    MD5HH(b, c, d, a, x[2], 23, 0xc4ac5665);

    // Round 4
    MD5II(a, b, c, d, x[0], 6, 0xf4292244);
    // Here the index advances by 7 modulo 16: 0, 7, 14, 5.
    MD5II(d, a, b, c, x[7], 10, 0x432aff97);
    MD5II(c, d, a, b, x[14], 15, 0xab9423a7);
    MD5II(b, c, d, a, x[5], 21, 0xfc93a039);
    MD5II(a, b, c, d, x[12], 6, 0x655b59c3);
    MD5II(d, a, b, c, x[3], 10, 0x8f0ccc92);
    MD5II(c, d, a, b, x[10], 15, 0xffeff47d);
    MD5II(b, c, d, a, x[1], 21, 0x85845dd1);
    MD5II(a, b, c, d, x[8], 6, 0x6fa87e4f);
    MD5II(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    MD5II(c, d, a, b, x[6], 15, 0xa3014314);
    MD5II(b, c, d, a, x[13], 21, 0x4e0811a1);
    MD5II(a, b, c, d, x[4], 6, 0xf7537e82);
    MD5II(d, a, b, c, x[11], 10, 0xbd3af235);
    MD5II(c, d, a, b, x[2], 15, 0x2ad7d2bb);
    MD5II(b, c, d, a, x[9], 21, 0xeb86d391);

    // The block's result is added to the incoming state, wrapping modulo 2^32, which chains each
    // block to those before it.
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
}

void MD5Init(TMD5Context& Context) {
    Context.State[0] = 0x67452301;
    Context.State[1] = 0xefcdab89;
    Context.State[2] = 0x98badcfe;
    Context.State[3] = 0x10325476;
    Context.Count[0] = 0;
    Context.Count[1] = 0;
    std::memset(Context.Buffer, 0, sizeof Context.Buffer);
}

void MD5Update(TMD5Context& Context, const void* Input, uint32_t Length) {
    const auto* bytes = static_cast<const uint8_t*>(Input);
    // The bit count also tells how full the buffer is: after 70 bytes it is 560, and 560 / 8
    // modulo 64 gives 6 waiting bytes.
    uint32_t index = (Context.Count[0] >> 3) % 64;

    const uint32_t bits = Length << 3;
    Context.Count[0] += bits;
    // A sum smaller than what was added has wrapped, so one is carried into the high word.
    if (Context.Count[0] < bits) {
        ++Context.Count[1];
    }
    // These are the three top bits that the shift by 3 pushed out of the low word.
    Context.Count[1] += Length >> 29;

    const uint32_t partLen = 64 - index;
    uint32_t i = 0;
    // With 60 bytes waiting and 10 arriving, partLen is 4: four bytes complete the block, and the
    // other six start the buffer afresh at index 0.
    if (Length >= partLen) {
        std::memcpy(&Context.Buffer[index], bytes, partLen);
        MD5Transform(Context.Buffer, Context.State);
        // The condition holds only while a whole 64-byte block remains; such blocks are hashed
        // straight from the input without copying.
        for (i = partLen; i + 63 < Length; i += 64) {
            MD5Transform(&bytes[i], Context.State);
        }
        index = 0;
    }
    if (Length > i) {
        std::memcpy(&Context.Buffer[index], &bytes[i], Length - i);
    }
}

void MD5Final(TMD5Context& Context, TMD5Digest& Digest) {
    uint8_t bits[8];
    // The length must be saved before padding, because the MD5Update calls below count the padding
    // as well.
    MD5Encode(Context.Count, bits, 2);

    const uint32_t index = (Context.Count[0] >> 3) % 64;
    // Padding brings the data to 56 bytes modulo 64, leaving room for the 8 length bytes. With 3
    // bytes waiting it is 53; with 60 it is also 60, running into a second block. It stays between
    // 1 and 64, so MD5Padding is long enough.
    const uint32_t padLen = index < 56 ? 56 - index : 120 - index;
    MD5Update(Context, MD5Padding, padLen);
    // These eight bytes fill the block exactly, so the last transform happens inside this call and
    // State is final afterwards.
    MD5Update(Context, bits, 8);

    MD5Encode(Context.State, Digest.data(), 4);
    // The zeroed context has lost its starting state and needs MD5Init before it can be used
    // again.
    std::memset(&Context, 0, sizeof Context);
}

TMD5Digest MD5DigestOfString(const std::string& S) {
    TMD5Context context;
    TMD5Digest digest{};
    MD5Init(context);
    MD5Update(context, S.data(), static_cast<uint32_t>(S.size()));
    MD5Final(context, digest);
    return digest;
}

std::string MD5DigestToHex(TMD5Digest Digest) {
    std::string hex;
    hex.reserve(32);
    for (uint8_t byte : Digest) {
        // The high half of the byte comes first, so 0x3f gives "3f" and the text is 32 characters
        // long.
        hex += MD5HexDigits[byte >> 4];
        hex += MD5HexDigits[byte & 0x0f];
    }
    return hex;
}
