/*
 * Checks the MD5 functions against known digests and looks into the state they keep between calls.
 * Hashing goes through MD5Init, any number of MD5Update calls and MD5Final, which writes the
 * digest and wipes the context. Hex takes the one-call way over a whole string, HexInPieces the
 * stepwise way, and both must agree.
 */
#include "flickr/MD5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::string Hex(const std::string& s) {
    return MD5DigestToHex(MD5DigestOfString(s));
}

// Feeds s in lengths taken from pieces, starting over when they run out; the last one is cut to
// what is left. With 1000 bytes and {63} that is 15 pieces of 63 and one of 55. For a text that is
// not empty, pieces needs at least one length above 0, or the loop would not end.
std::string HexInPieces(const std::string& s, const std::vector<uint32_t>& pieces) {
    TMD5Context context;
    MD5Init(context);
    size_t pos = 0;
    size_t next = 0;
    while (pos < s.size()) {
        const uint32_t len = std::min<uint32_t>(pieces[next++ % pieces.size()], uint32_t(s.size() - pos));
        MD5Update(context, s.data() + pos, len);
        pos += len;
    }
    TMD5Digest digest{};
    MD5Final(context, digest);
    return MD5DigestToHex(digest);
}

struct Case {
    std::string input;
    const char* digest;
};

TEST(MD5, Rfc1321TestSuite) {
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(c.input), c.digest) << '"' << c.input << '"';
    }
}

// Padding adds one marker byte and 8 length bytes: 55 + 1 + 8 is exactly 64, while 56 already
// comes to 65. At 64 and 128 the data fills its blocks and the padding takes one more.
TEST(MD5, PaddingBoundaries) {
    // 55 bytes fit one block with the length; 56 and 64 need a second one.
    const Case cases[] = {
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(57, 'a'), "652b906d60af96844ebd21b674f35e93"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {std::string(128, 'a'), "e510683b3f5ffe4093d021808bc6ff70"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(c.input), c.digest) << c.input.size() << " bytes";
    }
}

TEST(MD5, PiecesOfAnySizeGiveTheSameDigest) {
    std::string message;
    for (int i = 0; i < 1000; ++i) {
        // The step 7 shares no factor with 256, so the first 256 bytes already take every value
        // once.
        message += char(i * 7 + 3);
    }
    const std::string whole = Hex(message);
    // Lengths just below, at and above the 64-byte block, with zeros mixed in, since an empty
    // update must change nothing.
    const std::vector<std::vector<uint32_t>> splits = {
        {1}, {0, 1}, {63}, {64}, {65}, {0, 0, 55, 9}, {13, 0, 127, 64, 1}, {1000},
    };
    for (const auto& pieces : splits) {
        EXPECT_EQ(HexInPieces(message, pieces), whole) << "first piece " << pieces[0];
    }
}

TEST(MD5, ZeroAndHighBytesAreHashedUnchanged) {
    // The explicit length is needed: built from the pointer alone, the string would end at the
    // zero byte and equal "a".
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(Hex(withZero), "70350f6027bce3713f6b76473084309b");
    EXPECT_NE(Hex(withZero), Hex("a"));
    EXPECT_EQ(Hex(std::string(1, '\0')), "93b885adfe0da089cdf634904fd59f71");
    EXPECT_EQ(Hex("\x80\xff\xe9"), "8c81cf83035c66d51e7f7939b838ac17");
}

// The 36 bytes stay below one block, so there is buffered text to wipe. A wiped context needs
// MD5Init before it is used again.
TEST(MD5, FinalWipesTheContext) {
    TMD5Context context;
    MD5Init(context);
    MD5Update(context, "some text that fills part of a block", 36);
    TMD5Digest digest{};
    MD5Final(context, digest);
    const TMD5Context zero{};
    EXPECT_EQ(std::memcmp(&context, &zero, sizeof context), 0);
}

TEST(MD5, InitSetsTheRfcState) {
    TMD5Context context;
    // Filled with junk first, so that a field MD5Init left out could not pass as zero by luck.
    std::memset(&context, 0xAB, sizeof context);
    MD5Init(context);
    EXPECT_EQ(context.State[0], 0x67452301u);
    EXPECT_EQ(context.State[1], 0xefcdab89u);
    EXPECT_EQ(context.State[2], 0x98badcfeu);
    EXPECT_EQ(context.State[3], 0x10325476u);
    EXPECT_EQ(context.Count[0], 0u);
    EXPECT_EQ(context.Count[1], 0u);
    for (uint8_t b : context.Buffer) {
        ASSERT_EQ(b, 0);
    }
}

// Count holds bits, low word first. Two bytes add 16 to 2^32 - 8, which leaves 8 in the low word
// and carries 1 into the high one. Setting the count by hand avoids hashing 512 MiB.
TEST(MD5, BitCountCarriesIntoTheHighWord) {
    TMD5Context context;
    MD5Init(context);
    context.Count[0] = 0xFFFFFFF8u; // one byte short of 2^32 bits
    MD5Update(context, "xy", 2);
    EXPECT_EQ(context.Count[0], 8u);
    EXPECT_EQ(context.Count[1], 1u);
}

// Multiples of 17 have two equal hex digits, 3 * 17 being 0x33, and cannot show a swapped order.
// The first and last byte are therefore replaced by 0x0a and 0xF0; the former also shows that a
// leading zero is kept.
TEST(MD5, HexFormIsLowerCaseHighDigitFirst) {
    TMD5Digest digest{};
    for (int i = 0; i < 16; ++i) {
        digest[i] = uint8_t(i * 17);
    }
    digest[0] = 0x0a;
    digest[15] = 0xF0;
    EXPECT_EQ(MD5DigestToHex(digest), "0a112233445566778899aabbccddeef0");
    EXPECT_EQ(MD5DigestToHex(TMD5Digest{}), std::string(32, '0'));
}

// The length argument means bytes for MD5Decode but words for MD5Encode: 8 bytes make 2 words and
// back. Passing 8 to MD5Encode would ask for 32 bytes of output, far more than back holds.
TEST(MD5, EncodeAndDecodeAreLittleEndianWithTheirOwnUnits) {
    const uint8_t bytes[8] = {0x01, 0x02, 0x03, 0x04, 0xF0, 0xE0, 0xD0, 0xC0};
    uint32_t words[2] = {0, 0};
    MD5Decode(bytes, words, 8); // bytes
    EXPECT_EQ(words[0], 0x04030201u);
    EXPECT_EQ(words[1], 0xC0D0E0F0u);
    uint8_t back[8] = {};
    MD5Encode(words, back, 2); // words
    EXPECT_EQ(std::memcmp(back, bytes, 8), 0);
}

} // namespace
