// Code blocks worked out byte by byte from the block format, and damaged
// blocks, each of which the decoder must refuse without touching a byte
// outside its buffers (the buffers are sized exactly, so a sanitizer build
// sees any stray access).

#include "CodecBytes.h"

#include "formula/core/FormulaCodeKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// Decodes a plain block from an exactly sized copy into an exactly sized
// destination of `decoded` bytes; the decoded bytes, or nothing when refused.
Bytes Decompress(const Bytes& block, size_t decoded)
{
    Bytes src(block);
    Bytes dst(decoded);
    size_t n = FmlQlzDecompress(src.data(), src.size(), dst.data(), dst.size());
    dst.resize(n);
    return dst;
}

// The same through the scrambled form that formula objects keep.
size_t DecodeScrambled(const Bytes& plainBlock, size_t decoded)
{
    Bytes stored(plainBlock);
    FmlXOREncrypt(stored.data(), stored.size(), kFormulaCodeKey, kFormulaCodeKeyLength);
    return Decode(stored, decoded).size();
}

// Hash of "ABC": v = 0x434241, ((v >> 12) ^ v) & 0xFFF = 0x675.
constexpr uint8_t kAbcLow = 0x50;   // (0x675 << 4) low byte, length bits 0
constexpr uint8_t kAbcHigh = 0x67;

struct HandBlock {
    const char* what;
    Bytes input;
    Bytes block;
};

// Places of the blocks in HandBlocks().
enum : size_t { kEightLiterals, kMatchOfThree, kMatchOfFive, kLongMatch, kTwoControlWords, kRunOfZeros, kPadded };

std::vector<HandBlock> HandBlocks()
{
    std::vector<HandBlock> v;
    // Eight literals: one control word with eight 0 bits and bit 31.
    v.push_back({"eight literals", Text("ABCDEFGH"),
                 Concat({{0x45, 15, 8}, Le32(0x80000000), Text("ABCDEFGH")})});
    // Three bytes equal, the fourth not: a 2-byte item of length 3 (bits 0-3 = 1),
    // the ninth item, so bit 8 of the control word.
    v.push_back({"match of three", Text("ABCDEFGHABCZijklmnopqrs"),
                 Concat({{0x45, 29, 23}, Le32(0x80000100), Text("ABCDEFGH"), {kAbcLow | 1, kAbcHigh},
                         Text("Zijklmnopqrs")})});
    // Four bytes and the fifth equal, the sixth not: length 5 (bits 0-3 = 3).
    v.push_back({"match of five", Text("ABCDEFGHABCDEijklmnopqrs"),
                 Concat({{0x45, 28, 24}, Le32(0x80000100), Text("ABCDEFGH"), {kAbcLow | 3, kAbcHigh},
                         Text("ijklmnopqrs")})});
    // A period of four: after four literals one 3-byte item of length 32,
    // which stops four bytes before the end (40 - 4 - 4); four literals end it.
    std::string abcd;
    for (int i = 0; i < 10; ++i)
        abcd += "ABCD";
    v.push_back({"long match", Text(abcd),
                 Concat({{0x45, 18, 40}, Le32(0x80000010), Text("ABCD"), {kAbcLow, kAbcHigh, 32}, Text("ABCD")})});
    // 62 distinct bytes: 31 literals fill the first control word, which is
    // written with bit 31 when the 32nd item comes; the second holds 31 more.
    Bytes distinct;
    for (int i = 0; i < 62; ++i)
        distinct.push_back(uint8_t(i));
    v.push_back({"two control words", distinct,
                 Concat({{0x45, 73, 62}, Le32(0x80000000), Bytes(distinct.begin(), distinct.begin() + 31),
                         Le32(0x80000000), Bytes(distinct.begin() + 31, distinct.end())})});
    // 300 zeros, long header: four literals, then at position 4 the run rule
    // (p = o + 1, three literals before, bytes 1..7 equal) gives a match of
    // 255, then one of 37 (up to 299 - 259 - 3), then four literals.
    v.push_back({"run of zeros", Bytes(300, 0),
                 Concat({{0x47}, Le32(27), Le32(300), Le32(0x80000030), Bytes(4, 0), {0, 0, 255}, {0, 0, 37},
                         Bytes(4, 0)})});
    // Four bytes: the payload (control word and four literals) is padded to nine.
    v.push_back({"padded payload", Text("WXYZ"), Concat({{0x45, 12, 4}, Le32(0x80000000), Text("WXYZ"), {0}})});
    return v;
}

} // namespace

TEST(FmlCodecBlocks, CoderWritesTheHandWorkedBlocksAndDecoderReadsThem)
{
    for (const HandBlock& b : HandBlocks()) {
        EXPECT_EQ(QlzCompress(b.input), b.block) << b.what;
        EXPECT_EQ(Decompress(b.block, b.input.size()), b.input) << b.what;
        EXPECT_EQ(DecodeScrambled(b.block, b.input.size()), b.input.size()) << b.what;
    }
}

TEST(FmlCodecBlocks, DamagedBlocksAreRefused)
{
    struct Damage {
        const char* what;
        Bytes block;
        size_t decoded;
    };
    std::vector<HandBlock> hand = HandBlocks();
    auto edited = [&](size_t which, size_t at, uint8_t value) {
        Bytes b = hand[which].block;
        b.at(at) = value;
        return b;
    };
    std::string abcd = "ABCD";
    const Damage cases[] = {
        // A 3-byte match item is written only for lengths 18 to 255.
        {"long item of length 0", edited(kLongMatch, 13, 0), 40},
        {"long item of length 1", edited(kLongMatch, 13, 1), 40},
        {"long item of length 2", edited(kLongMatch, 13, 2), 40},
        {"long item of length 17", edited(kLongMatch, 13, 17), 40},
        // A match that ends on the last byte, then an item of length 0 there:
        // its three hashed bytes would lie past the output.
        {"match to the end, then length 0",
         Concat({{0x45, 17, 40}, Le32(0x80000030), Text(abcd), {kAbcLow, kAbcHigh, 36}, {kAbcLow, kAbcHigh, 0}}), 40},
        {"length 0 before the last literals",
         Concat({{0x45, 21, 40}, Le32(0x80000030), Text(abcd), {kAbcLow, kAbcHigh, 32}, {kAbcLow, kAbcHigh, 0},
                 Text(abcd)}),
         40},
        // A match longer than the output has room for.
        {"match past the end", edited(kLongMatch, 13, 200), 40},
        // A match whose hash names no decoded position.
        {"match from an empty entry", edited(kMatchOfThree, 15, 0x12), 23},
        // A match among the last ten bytes, where only literals are written.
        {"match in the literal tail", edited(kRunOfZeros, 9, 0x70), 300},
        // Control words always have bit 31.
        {"control word without bit 31", edited(kLongMatch, 6, 0x00), 40},
        // Headers: flags, lengths and the header form.
        {"unknown flags", edited(kLongMatch, 0, 0x05), 40},
        {"total beyond the block", edited(kLongMatch, 1, 19), 40},
        {"total below the header", edited(kLongMatch, 1, 2), 40},
        {"decoded length 0", edited(kLongMatch, 2, 0), 40},
        {"decoded length too short", edited(kLongMatch, 2, 39), 39},
        {"decoded length too long", edited(kLongMatch, 2, 41), 41},
        {"long header for a short length", Concat({{0x46}, Le32(9 + 8), Le32(8), Text("ABCDEFGH")}), 8},
        {"stored payload longer than the length", Concat({{0x44, 12, 8}, Text("ABCDEFGHI")}), 8},
        {"stored payload shorter than the length", Concat({{0x44, 10, 8}, Text("ABCDEFG")}), 8},
        // Items left over, and padding that is not zero.
        {"bytes after the last item", Concat({{0x45, 19, 40}, Bytes(hand[kLongMatch].block.begin() + 3, hand[kLongMatch].block.end()), {0}}), 40},
        {"padding not zero", edited(kPadded, 11, 1), 4},
    };
    for (const Damage& d : cases) {
        EXPECT_TRUE(Decompress(d.block, d.decoded).empty()) << d.what;
        EXPECT_EQ(DecodeScrambled(d.block, d.decoded), 0u) << d.what;
    }
}

TEST(FmlCodecBlocks, EveryFlipOfAMatchLengthIsRefused)
{
    // The length decides how much output the item gives, so any other length
    // leaves the items and the output out of step.
    std::vector<HandBlock> hand = HandBlocks();
    struct Field {
        size_t block;
        size_t at;
        int bits;  // the length field is bits 0 .. bits-1 of the byte
    };
    const Field fields[] = {
        {kMatchOfThree, 15, 4},  // 2-byte items: the low four bits
        {kMatchOfFive, 15, 4},
        {kLongMatch, 13, 8},     // 3-byte items: the third byte
        {kRunOfZeros, 19, 8},
        {kRunOfZeros, 22, 8},
    };
    for (const Field& f : fields) {
        for (int bit = 0; bit < f.bits; ++bit) {
            Bytes b = hand[f.block].block;
            b.at(f.at) ^= uint8_t(1u << bit);
            EXPECT_TRUE(Decompress(b, hand[f.block].input.size()).empty()) << hand[f.block].what << " bit " << bit;
        }
    }
}
