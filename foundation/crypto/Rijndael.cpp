#include "foundation/crypto/Rijndael.h"

#include <array>
#include <cstring>

namespace {

constexpr uint8_t XTime(uint8_t b)
{
    return static_cast<uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1B : 0x00));
}

constexpr uint8_t Multiply(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return product;
}

// The S-box from its definition: the multiplicative inverse in GF(2^8)
// followed by the affine map, so no table has to be typed in.
struct SBoxes {
    std::array<uint8_t, 256> forward{};
    std::array<uint8_t, 256> inverse{};
};

constexpr SBoxes MakeSBoxes()
{
    SBoxes boxes;
    for (int x = 0; x < 256; ++x) {
        uint8_t inv = 0;
        for (int y = 1; y < 256 && x != 0; ++y)
            if (Multiply(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1) {
                inv = static_cast<uint8_t>(y);
                break;
            }
        uint8_t s = inv;
        for (int shift = 1; shift <= 4; ++shift)
            s ^= static_cast<uint8_t>((inv << shift) | (inv >> (8 - shift)));
        s ^= 0x63;
        boxes.forward[static_cast<size_t>(x)] = s;
        boxes.inverse[s] = static_cast<uint8_t>(x);
    }
    return boxes;
}

const SBoxes& Boxes()
{
    static const SBoxes boxes = MakeSBoxes();
    return boxes;
}

void AddRoundKey(uint8_t* state, const uint8_t* key)
{
    for (int i = 0; i < 16; ++i)
        state[i] ^= key[i];
}

// The state is column by column: byte 4c + r is row r of column c.
void ShiftRows(uint8_t* s)
{
    uint8_t t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t[4 * c + r] = s[4 * ((c + r) % 4) + r];
    std::memcpy(s, t, 16);
}

void InvShiftRows(uint8_t* s)
{
    uint8_t t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t[4 * ((c + r) % 4) + r] = s[4 * c + r];
    std::memcpy(s, t, 16);
}

void MixColumns(uint8_t* s)
{
    for (int c = 0; c < 4; ++c) {
        uint8_t* col = s + 4 * c;
        const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = static_cast<uint8_t>(XTime(a0) ^ (XTime(a1) ^ a1) ^ a2 ^ a3);
        col[1] = static_cast<uint8_t>(a0 ^ XTime(a1) ^ (XTime(a2) ^ a2) ^ a3);
        col[2] = static_cast<uint8_t>(a0 ^ a1 ^ XTime(a2) ^ (XTime(a3) ^ a3));
        col[3] = static_cast<uint8_t>((XTime(a0) ^ a0) ^ a1 ^ a2 ^ XTime(a3));
    }
}

void InvMixColumns(uint8_t* s)
{
    for (int c = 0; c < 4; ++c) {
        uint8_t* col = s + 4 * c;
        const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = Multiply(a0, 14) ^ Multiply(a1, 11) ^ Multiply(a2, 13) ^ Multiply(a3, 9);
        col[1] = Multiply(a0, 9) ^ Multiply(a1, 14) ^ Multiply(a2, 11) ^ Multiply(a3, 13);
        col[2] = Multiply(a0, 13) ^ Multiply(a1, 9) ^ Multiply(a2, 14) ^ Multiply(a3, 11);
        col[3] = Multiply(a0, 11) ^ Multiply(a1, 13) ^ Multiply(a2, 9) ^ Multiply(a3, 14);
    }
}

} // namespace

CRijndael::~CRijndael()
{
    // The schedule is the key: leave nothing of it behind.
    volatile uint8_t* keys = m_roundKeys;
    for (size_t i = 0; i < sizeof(m_roundKeys); ++i)
        keys[i] = 0;
}

void CRijndael::MakeKey(const char* key, const char* chain, int keyLength, int blockLength)
{
    if (!key)
        throw CRijndaelError("Empty key");
    if (keyLength != kKeySize)
        throw CRijndaelError("Incorrect key length");
    if (blockLength != kBlockSize)
        throw CRijndaelError("Incorrect block length");
    if (chain) {
        std::memcpy(m_chain0, chain, kBlockSize);
        std::memcpy(m_chain, chain, kBlockSize);
    }
    const SBoxes& boxes = Boxes();
    std::memcpy(m_roundKeys, key, kKeySize);
    uint8_t rcon = 1;
    for (int word = 4; word < 4 * (kRounds + 1); ++word) {
        uint8_t t[4];
        std::memcpy(t, m_roundKeys + 4 * (word - 1), 4);
        if (word % 4 == 0) {
            const uint8_t first = t[0];
            t[0] = static_cast<uint8_t>(boxes.forward[t[1]] ^ rcon);
            t[1] = boxes.forward[t[2]];
            t[2] = boxes.forward[t[3]];
            t[3] = boxes.forward[first];
            rcon = XTime(rcon);
        }
        for (int i = 0; i < 4; ++i)
            m_roundKeys[4 * word + i] = static_cast<uint8_t>(m_roundKeys[4 * (word - 4) + i] ^ t[i]);
    }
    m_bKeyInit = true;
}

void CRijndael::EncryptBlock(const char* in, char* out) const
{
    if (!m_bKeyInit)
        throw CRijndaelError("Object not Initialized");
    const SBoxes& boxes = Boxes();
    uint8_t s[16];
    std::memcpy(s, in, 16);
    AddRoundKey(s, m_roundKeys);
    for (int round = 1; round <= kRounds; ++round) {
        for (uint8_t& b : s)
            b = boxes.forward[b];
        ShiftRows(s);
        if (round != kRounds)
            MixColumns(s);
        AddRoundKey(s, m_roundKeys + 16 * round);
    }
    std::memcpy(out, s, 16);
}

void CRijndael::DecryptBlock(const char* in, char* out) const
{
    if (!m_bKeyInit)
        throw CRijndaelError("Object not Initialized");
    const SBoxes& boxes = Boxes();
    uint8_t s[16];
    std::memcpy(s, in, 16);
    AddRoundKey(s, m_roundKeys + 16 * kRounds);
    for (int round = kRounds - 1; round >= 0; --round) {
        InvShiftRows(s);
        for (uint8_t& b : s)
            b = boxes.inverse[b];
        AddRoundKey(s, m_roundKeys + 16 * round);
        if (round != 0)
            InvMixColumns(s);
    }
    std::memcpy(out, s, 16);
}
