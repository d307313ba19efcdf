/*
 * Runs the block coder and decoder on generated input and checks round trips, header forms, stored
 * blocks, scrambling and the refusal of cut or altered blocks. Inputs come from the two byte
 * makers and pass through FmlEnCompress and back through Decode. Tests that look at the layout use
 * QlzCompress instead, which gives the same block before the key is applied. The random seeds are
 * fixed, so a failure repeats on the next run.
 */
#include "CodecBytes.h"

#include "formula/core/FormulaCodeKey.h"
#include "formula/core/FormulaInstruction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The standard fixes the output of mt19937 for a given seed, so these bytes are the same on each
// platform; the low byte of each draw is kept.
Bytes RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = uint8_t(rng());
    return b;
}

// Compiled code as the compiler writes it: a few codes repeated with small operands.
Bytes InstructionBytes(uint32_t count, uint32_t seed)
{
    std::mt19937 rng(seed);
    const uint32_t codes[] = {FML_CODE_PUSH_NUMBER, 0x40117, 0x40610, FML_CODE_STORE, FML_OP_ADD, FML_CODE_PUSH_PARAM};
    std::vector<FormulaInstruction> code(count);
    // Six codes with operands below 30, 4 and 2 make 8-byte groups that recur often, which gives
    // the coder matches to find. The remaining codes keep the operand bytes they were constructed
    // with.
    for (auto& i : code) {
        i.code = codes[rng() % 6];
        if (i.code == FML_CODE_PUSH_NUMBER)
            i = FormulaInstruction::WithFloat(i.code, float(rng() % 30));
        else if (i.code == FML_CODE_STORE || i.code == FML_CODE_PUSH_PARAM)
            i = FormulaInstruction::WithIndex(i.code, uint16_t(rng() % 4), uint8_t(rng() % 2));
    }
    Bytes b(size_t(count) * 8);
    FormulaInstructionsToBytes(code.data(), count, b.data());
    return b;
}

// The ASSERT here leaves only this helper when it fails, so a loop that calls it goes on with the
// next input.
void ExpectRoundTrip(const Bytes& in)
{
    Bytes block = FmlEnCompress(in.data(), in.size());
    ASSERT_FALSE(block.empty());
    EXPECT_LE(block.size(), FmlCompressBound(in.size()));
    EXPECT_EQ(FmlDecodedLength(block.data(), block.size()), in.size());
    EXPECT_EQ(Decode(block, in.size()), in);
}

} // namespace

TEST(FmlCodec, OneInstructionGivesAShortCompressedBlockOf15Bytes)
{
    Bytes in = InstructionBytes(1, 1);
    Bytes block = QlzCompress(in);
    // 3 header bytes, 4 control word bytes and 8 literals make 15, so the instruction itself
    // appears unchanged from offset 7.
    ASSERT_EQ(block.size(), 15u);
    EXPECT_EQ(block[0], 0x45);
    EXPECT_EQ(block[1], 15);
    EXPECT_EQ(block[2], 8);
    EXPECT_EQ(Bytes(block.begin() + 7, block.end()), in);
}

TEST(FmlCodec, HeaderFormDependsOnLength)
{
    // 215 and 216 lie on either side of the switch. From 216 bytes on, bit 1 of the flags is set
    // and the header grows from 3 bytes to 9: the flags and two 4-byte lengths, low byte first.
    for (size_t n : {size_t(1), size_t(215), size_t(216), size_t(5000)}) {
        Bytes in(n, 'a');
        Bytes block = QlzCompress(in);
        ASSERT_FALSE(block.empty());
        const bool longHeader = n >= 216;
        EXPECT_EQ((block[0] & 2) != 0, longHeader) << n;
        uint32_t total = longHeader ? (block[1] | block[2] << 8 | block[3] << 16 | uint32_t(block[4]) << 24) : block[1];
        EXPECT_EQ(total, block.size());
        // A single byte needs only 4 + 1 = 5 payload bytes, so without padding its block would be
        // 8 bytes long instead of 12.
        EXPECT_GE(block.size(), (longHeader ? 9u : 3u) + 9u); // the payload is at least 9 bytes
    }
}

TEST(FmlCodec, IncompressibleInputIsStored)
{
    Bytes in = RandomBytes(4096, 7);
    Bytes block = QlzCompress(in);
    // Without useful matches the payload is the input itself behind the 9-byte header. Bit 0 of
    // the flags is then clear, which gives 0x46 where a compressed block has 0x47.
    ASSERT_EQ(block.size(), in.size() + 9);
    EXPECT_EQ(block[0], 0x46);
    EXPECT_EQ(Bytes(block.begin() + 9, block.end()), in);
    ExpectRoundTrip(in);
}

TEST(FmlCodec, RunOfZerosIsFourLiteralsThenLongMatches)
{
    Bytes in(300, 0);
    Bytes block = QlzCompress(in);
    ASSERT_EQ(block[0], 0x47);
    const uint8_t* p = block.data() + 9;
    // The control word follows the header and is read from its lowest bit, one bit for each item;
    // the mask 0x1F looks at the first five items only.
    uint32_t c = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    EXPECT_EQ(c & 0x1F, 0x10u); // bits 0-3 literals, bit 4 a match
    // After the four literal zeros, the first match is a long one (3-byte item).
    const uint8_t* m = p + 4 + 4;
    // Zero in the low four bits means that the length is held in the third byte, the form used for
    // lengths of 18 and more.
    EXPECT_EQ(m[0] & 0x0F, 0);
    EXPECT_LE(m[2], 255);
    EXPECT_GE(m[2], 18);
    ExpectRoundTrip(in);
}

TEST(FmlCodec, RoundTripsStructuredAndRandomInputs)
{
    std::vector<Bytes> inputs;
    // At 8 bytes each, 27 instructions give 216 bytes, the first length with a long header. The
    // random lengths 215 to 217 straddle the same point.
    for (uint32_t n : {1u, 2u, 10u, 27u, 31u, 32u, 100u, 1000u, 20000u})
        inputs.push_back(InstructionBytes(n, n));
    for (size_t n : {1u, 3u, 11u, 12u, 215u, 216u, 217u, 3000u})
        inputs.push_back(RandomBytes(n, uint32_t(n)));
    Bytes runs;
    // Runs of 37 equal bytes cycle through 0, 1 and 2, so matches exist inside a run and also 111
    // bytes back.
    for (int i = 0; i < 2000; ++i)
        runs.push_back(uint8_t((i / 37) % 3));
    inputs.push_back(runs);
    Bytes text;
    const char* sentence = "MA5:MA(CLOSE,5),COLORRED,LINETHICK2;";
    for (int i = 0; i < 40; ++i)
        text.insert(text.end(), sentence, sentence + std::strlen(sentence));
    inputs.push_back(text);
    // Mostly equal bytes with sparse changes exercise the run rule and short matches.
    std::mt19937 rng(3);
    // Lengths run from 1 to 600, so both header forms occur.
    for (int k = 0; k < 200; ++k) {
        Bytes b(size_t(rng() % 600 + 1), uint8_t(rng() % 3));
        for (auto& x : b)
            if (rng() % 8 == 0)
                x = uint8_t(rng() % 4);
        inputs.push_back(b);
    }
    for (const Bytes& in : inputs)
        ExpectRoundTrip(in);
}

TEST(FmlCodec, ScrambleIsItsOwnInverseAndCoversTheHeader)
{
    Bytes in = InstructionBytes(40, 9);
    Bytes plain = QlzCompress(in);
    Bytes scrambled = FmlEnCompress(in.data(), in.size());
    ASSERT_EQ(plain.size(), scrambled.size());
    // The key starts at the first byte of the block and repeats after 12, so byte 12 meets key
    // byte 0 again and the flags and lengths are scrambled too.
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(uint8_t(plain[i] ^ uint8_t(kFormulaCodeKey[i % 12])), scrambled[i]);
    // This works in place, and a second XOR with the same key cancels the first.
    FmlXOREncrypt(scrambled.data(), scrambled.size(), kFormulaCodeKey, kFormulaCodeKeyLength);
    EXPECT_EQ(scrambled, plain);
}

TEST(FmlCodec, DecodeLeavesTheStoredBlockUnchanged)
{
    Bytes in = InstructionBytes(30, 2);
    Bytes block = FmlEnCompress(in.data(), in.size());
    Bytes copy = block;
    // If decoding unscrambled the caller's bytes in place, a second decode of the same block would
    // start from the wrong bytes.
    Decode(block, in.size());
    EXPECT_EQ(block, copy);
}

TEST(FmlCodec, RefusesEmptyInputAndSmallDestinations)
{
    uint8_t dst[64] = {};
    EXPECT_EQ(FmlEnCompress(dst, 0, dst, sizeof dst), 0u);
    // 100 random bytes do not fit into 64, and the coder then returns 0 instead of a partial
    // block. The decoder likewise gives nothing when the destination is one byte short.
    Bytes in = RandomBytes(100, 1);
    EXPECT_EQ(FmlEnCompress(in.data(), in.size(), dst, sizeof dst), 0u);
    Bytes block = FmlEnCompress(in.data(), in.size());
    EXPECT_TRUE(Decode(block, in.size() - 1).empty());
}

TEST(FmlCodec, RefusesEveryTruncation)
{
    // The inputs cover compressed instructions, random bytes and a run of zeros, each cut at
    // lengths from 0 to one byte short of the whole block.
    for (const Bytes& in : {InstructionBytes(300, 5), RandomBytes(500, 5), Bytes(400, 0)}) {
        Bytes block = FmlEnCompress(in.data(), in.size());
        for (size_t len = 0; len < block.size(); ++len) {
            Bytes cut(block.begin(), block.begin() + long(len));
            EXPECT_TRUE(Decode(cut, in.size()).empty()) << "length " << len;
        }
    }
}

TEST(FmlCodec, MutatedBlocksNeverReadOrWriteOutOfBounds)
{
    // Run under AddressSanitizer this shows any access outside the buffers; a
    // block is either refused or decoded to its full length.
    std::mt19937 rng(11);
    std::vector<Bytes> seeds = {InstructionBytes(200, 1), InstructionBytes(7, 2), Bytes(300, 0), RandomBytes(240, 3)};
    for (const Bytes& in : seeds) {
        Bytes plain = QlzCompress(in);
        for (int round = 0; round < 3000; ++round) {
            Bytes b = plain;
            // Two flips can hit the same bit and cancel out, and a cut can keep the full length,
            // so some blocks arrive unchanged and must be allowed to decode.
            int flips = 1 + int(rng() % 4);
            for (int f = 0; f < flips; ++f)
                b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
            if (rng() % 4 == 0)
                b.resize(rng() % b.size() + 1);
            // Exactly sized heap buffers so any overrun is seen.
            std::vector<uint8_t> src(b.begin(), b.end());
            std::vector<uint8_t> dst(in.size());
            size_t n = FmlQlzDecompress(src.data(), src.size(), dst.data(), dst.size());
            // The content is not compared, because a flipped literal bit still leaves a
            // well-formed block that decodes to other bytes.
            EXPECT_TRUE(n == 0 || n == dst.size()) << n;
        }
    }
    // Garbage headers claiming huge lengths.
    uint8_t junk[12] = {0x47, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0};
    uint8_t out[16];
    EXPECT_EQ(FmlQlzDecompress(junk, sizeof junk, out, sizeof out), 0u);
    // 0x05 lacks the bit 0x40 that the flag bytes of well-formed blocks carry, as in 0x45 and
    // 0x46.
    uint8_t badFlags[12] = {0x05, 12, 8, 0, 0, 0, 0x80, 1, 2, 3, 4, 5};
    EXPECT_EQ(FmlQlzDecompress(badFlags, sizeof badFlags, out, sizeof out), 0u);
}
