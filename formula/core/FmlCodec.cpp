/*
 * Packs a byte buffer into a header and payload, scrambles the whole block with kFormulaCodeKey,
 * and reverses both steps. On the way in, FmlQlzCompress takes the output of CompressCore or, when
 * that gives up, the input itself; the finished block is then XORed. On the way out, a copy is
 * unscrambled, ParseHeader checks the lengths and DecompressCore rebuilds the bytes. A match is
 * stored as a hash slot and not as a distance, so coder and decoder must agree on which position
 * each slot holds; a change to the table updates in one needs its mirror in the other.
 */
#include "formula/core/FmlCodec.h"

#include "formula/core/FormulaCodeKey.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kHashEntries = 4096;
constexpr uint8_t kFlagCompressed = 0x01;
constexpr uint8_t kFlagLongHeader = 0x02;
constexpr uint8_t kFlagFixed = 0x44; // level 1 in bits 2-3, bit 6 always set
constexpr size_t kShortHeader = 3;
constexpr size_t kLongHeader = 9;
constexpr size_t kMinPayload = 9;
// Below this the total fits the single byte of the short header: 215 literals need 7 control words
// of 4 bytes, so 3 + 215 + 28 = 246.
constexpr size_t kLongHeaderFrom = 216; // decoded lengths from here on take the long header

inline uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void Write32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Folds three bytes into a slot number from 0 to 4095. The bytes 61 62 63 read as 0x636261, and
// 0x636 ^ 0x261 gives slot 0x457. Both directions use this function, and its result is part of the
// stored format.
inline uint32_t HashOf24(uint32_t v)
{
    v &= 0xFFFFFF;
    return ((v >> 12) ^ v) & 0xFFF;
}

inline uint32_t Read24(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

// One slot per hash value: the latest position entered and the four bytes found there, so that a
// candidate is compared without going back to the source. A zero cache cannot mean empty, because
// four zero bytes give the same value.
struct CompressEntry {
    int64_t offset = -1; // -1: empty
    uint32_t cache = 0;
};

// Writes the header and returns its size.
size_t WriteHeader(uint8_t* dst, bool longHeader, bool compressed, size_t total, size_t decoded)
{
    uint8_t flags = kFlagFixed | (compressed ? kFlagCompressed : 0) | (longHeader ? kFlagLongHeader : 0);
    dst[0] = flags;
    if (longHeader) {
        Write32(dst + 1, static_cast<uint32_t>(total));
        Write32(dst + 5, static_cast<uint32_t>(decoded));
        return kLongHeader;
    }
    dst[1] = static_cast<uint8_t>(total);
    dst[2] = static_cast<uint8_t>(decoded);
    return kShortHeader;
}

// Returns the payload length, or 0 when the input does not compress.
size_t CompressCore(const uint8_t* src, size_t n, uint8_t* payload)
{
    std::vector<CompressEntry> table(kHashEntries);
    const int64_t last = static_cast<int64_t>(n) - 1;
    // Bit 31 is a marker that moves down one place per item, while the item flags enter above it,
    // 1 for a match and 0 for a literal. After 31 items the marker reaches bit 0 and the word is
    // full; it is then shifted out and bit 31 set again for storing. The word's four bytes are
    // reserved in front of its items, so cwordPos remembers where it goes.
    uint32_t c = 0x80000000u;
    size_t cwordPos = 0;
    size_t out = 4;
    int64_t p = 0;
    uint32_t lits = 0;

    while (p <= last - 10) {
        if (c & 1) {
            // Past the middle of the input, each full control word checks the gain: if the output
            // is not about 1/32 smaller than the input read so far, coding stops and the caller
            // stores the bytes raw. At p = 3200 the limit for out is 3200 - 100 = 3100.
            if (p > static_cast<int64_t>(n >> 1)
                && static_cast<int64_t>(out) > p - (p >> 5))
                return 0;
            Write32(payload + cwordPos, (c >> 1) | 0x80000000u);
            cwordPos = out;
            out += 4;
            c = 0x80000000u;
        }
        const uint8_t* at = src + p;
        const uint32_t fetch = Read32(at);
        const uint32_t h = HashOf24(fetch);
        CompressEntry& entry = table[h];
        const int64_t o = entry.offset;
        const uint32_t cached = fetch ^ entry.cache;
        entry.offset = p;
        entry.cache = fetch;

        bool take = false;
        // The decoder can hash a position only once three bytes from it are decoded, so a source 1
        // or 2 bytes back is not in its table yet. A run is the exception: with o == p - 1 and
        // equal bytes from p - 3 to p + 3, the decoder's slot holds p - 3, which copies the same
        // value. lits >= 3 ensures that this position was a literal and therefore hashed. Testing
        // o >= 0 rejects empty slots, whose zero cache would match zero bytes.
        if ((cached & 0xFFFFFF) == 0 && o >= 0) {
            if (p - o > 2)
                take = true;
            else if (p == o + 1 && lits >= 3 && p > 3) {
                take = true;
                for (int j = -2; j <= 3 && take; ++j)
                    take = src[p + j] == src[p - 3];
            }
        }
        if (take) {
            size_t length;
            // The low three bytes are already known to agree, so a non-zero XOR means that the
            // fourth differs.
            if (cached != 0) {
                length = 3;
            } else {
                length = 4;
                if (src[o + 4] == src[p + 4]) {
                    length = 5;
                    if (src[o + 5] == src[p + 5]) {
                        // Ends the match before the last four input bytes, the limit
                        // DecompressCore enforces, and at 255, the most a length byte holds. As p
                        // is at most last - 10, q is at least 7.
                        int64_t q = last - p - 3;
                        size_t remaining = q > 255 ? 255 : static_cast<size_t>(q);
                        length = 6;
                        while (length < remaining && src[o + static_cast<int64_t>(length)] == src[p + static_cast<int64_t>(length)])
                            ++length;
                    }
                }
            }
            c = (c >> 1) | 0x80000000u;
            const uint32_t code = h << 4;
            // Lengths 3 to 17 become 1 to 15 in the low four bits; 0 there marks the three-byte
            // form with a separate length byte. For h = 0x457, length 5 gives 0x4573, stored as 73
            // 45, and length 20 gives 0x144570, stored as 70 45 14.
            if (length < 18) {
                uint32_t v = code | static_cast<uint32_t>(length - 2);
                payload[out] = uint8_t(v);
                payload[out + 1] = uint8_t(v >> 8);
                out += 2;
            } else {
                uint32_t v = code | static_cast<uint32_t>(length << 16);
                payload[out] = uint8_t(v);
                payload[out + 1] = uint8_t(v >> 8);
                payload[out + 2] = uint8_t(v >> 16);
                out += 3;
            }
            p += static_cast<int64_t>(length);
            lits = 0;
        } else {
            ++lits;
            payload[out++] = src[p++];
            c >>= 1;
        }
    }
    // At most ten bytes remain, and they go out as literals, as the decoder's tail loop expects.
    while (p <= last) {
        if (c & 1) {
            Write32(payload + cwordPos, (c >> 1) | 0x80000000u);
            cwordPos = out;
            out += 4;
            c = 0x80000000u;
        }
        if (p <= last - 3) {
            const uint32_t fetch = Read32(src + p);
            CompressEntry& entry = table[HashOf24(fetch)];
            entry.offset = p;
            entry.cache = fetch;
        }
        c >>= 1;
        payload[out++] = src[p++];
    }
    // Moves a partly filled word down until its marker is at bit 0, as in a full one, so that the
    // final shift puts the first item's flag into bit 0.
    while ((c & 1) != 1)
        c >>= 1;
    Write32(payload + cwordPos, (c >> 1) | 0x80000000u);
    // Three input bytes give 4 + 3 = 7, so two zero bytes are added.
    if (out < kMinPayload) {
        std::memset(payload + out, 0, kMinPayload - out);
        out = kMinPayload;
    }
    return out;
}

struct Header {
    bool compressed = false;
    size_t headerSize = 0;
    size_t total = 0;
    size_t decoded = 0;
};

bool ParseHeader(const uint8_t* block, size_t blockLength, Header* h)
{
    if (!block || blockLength < kShortHeader)
        return false;
    const uint8_t flags = block[0];
    // With the two variable bits masked off the byte must be 0x44, so 0x44 to 0x47 pass.
    if ((flags & ~uint8_t(kFlagCompressed | kFlagLongHeader)) != kFlagFixed)
        return false;
    h->compressed = (flags & kFlagCompressed) != 0;
    const bool longHeader = (flags & kFlagLongHeader) != 0;
    if (longHeader) {
        if (blockLength < kLongHeader)
            return false;
        h->headerSize = kLongHeader;
        h->total = Read32(block + 1);
        h->decoded = Read32(block + 5);
    } else {
        h->headerSize = kShortHeader;
        h->total = block[1];
        h->decoded = block[2];
    }
    // The coder picks the header form by the decoded length, writes a stored
    // payload as the input itself and pads a compressed one to its minimum.
    if (h->decoded == 0 || longHeader != (h->decoded >= kLongHeaderFrom))
        return false;
    if (h->total < h->headerSize || h->total > blockLength)
        return false;
    const size_t payload = h->total - h->headerSize;
    return h->compressed ? payload >= kMinPayload : payload == h->decoded;
}

// Decompresses a checked payload into exactly m bytes; 0 for any block the
// coder cannot have written. Besides keeping every read inside the payload
// and every write inside the output, this refuses what the coder never emits:
// a control word without its top bit, a 3-byte match item shorter than 18, a
// match whose source is not yet decoded, a match where the coder writes only
// literals (the last ten bytes) or one running into the last four bytes,
// items left over, and padding that is not zero. The hash table is filled
// only from bytes already decoded.
size_t DecompressCore(const uint8_t* in, size_t inLength, uint8_t* out, size_t m)
{
    std::vector<int64_t> table(kHashEntries, -1);
    const int64_t size = static_cast<int64_t>(m);
    const int64_t lastOut = size - 1;
    // Highest output position already dealt with for the table.
    int64_t hashed = -1;
    size_t src = 0;
    int64_t front = 0;
    uint32_t c = 1;

    auto updateUpTo = [&](int64_t upTo) {
        while (hashed < upTo) {
            ++hashed;
            table[HashOf24(Read24(out + hashed))] = hashed;
        }
    };
    auto readControl = [&] {
        if (inLength - src < 4)
            return false;
        c = Read32(in + src);
        src += 4;
        return (c & 0x80000000u) != 0;
    };

    for (;;) {
        // When the item flags are used up, the marker alone is left and c is 1. The initial value
        // 1 makes the first control word come in by the same path.
        if (c == 1 && !readControl())
            return 0;
        if (c & 1) {
            c >>= 1;
            if (inLength - src < 2 || front > lastOut - 10)
                return 0;
            const uint32_t item = uint32_t(in[src]) | (uint32_t(in[src + 1]) << 8);
            const uint32_t h = (item >> 4) & 0xFFF;
            int64_t length;
            if ((item & 0xF) != 0) {
                length = static_cast<int64_t>(item & 0xF) + 2;
                src += 2;
            } else {
                if (inLength - src < 3)
                    return 0;
                length = in[src + 2];
                src += 3;
                if (length < 18)
                    return 0;
            }
            // The slot is read before updateUpTo(front) below: the match start has this same hash,
            // so an earlier update would make the slot point at front itself.
            const int64_t from = table[h];
            if (from < 0 || from >= front || front + length > size - 4)
                return 0;
            // Front to back: a source overlapping the output repeats a run.
            for (int64_t i = 0; i < length; ++i)
                out[front + i] = out[from + i];
            // The start can be hashed only now that its bytes are copied. Moving hashed to the end
            // keeps the positions inside the match out of the table, just as the coder jumps over
            // them.
            updateUpTo(front);
            front += length;
            hashed = front - 1;
            continue;
        }
        if (front < lastOut - 10) {
            // Bit 0 is clear here, so the lowest set bit gives the number of literals before the
            // next match or the marker, four at most: flags ending in binary 1000 give 3. Stopping
            // at the marker leaves c at 1, which triggers the refill.
            unsigned count = 4;
            for (unsigned b = 0; b < 4; ++b)
                if (c & (1u << b)) {
                    count = b;
                    break;
                }
            if (inLength - src < count)
                return 0;
            std::memcpy(out + front, in + src, count);
            c >>= count;
            front += count;
            src += count;
            // Three decoded bytes are needed to hash a position, so the last two stay out for now.
            updateUpTo(front - 3);
            continue;
        }
        // The last bytes: literals only, control words between them.
        while (front <= lastOut) {
            if (c == 1 && !readControl())
                return 0;
            if (c & 1)
                return 0;
            if (src >= inLength)
                return 0;
            out[front++] = in[src++];
            c >>= 1;
        }
        break;
    }
    // The coder writes nothing after the last item but the zero padding of a
    // short payload.
    const bool padded = inLength == kMinPayload && std::all_of(in + src, in + inLength, [](uint8_t b) { return b == 0; });
    if (src < inLength && !padded)
        return 0;
    return m;
}

} // namespace

void FmlXOREncrypt(uint8_t* bytes, size_t length, const char* key, size_t keyLength)
{
    // A key length of 0 would be a division by zero in the modulo below.
    if (!bytes || !key || keyLength == 0)
        return;
    for (size_t i = 0; i < length; ++i)
        bytes[i] ^= static_cast<uint8_t>(key[i % keyLength]);
}

size_t FmlQlzCompress(const uint8_t* source, size_t length, uint8_t* destination, size_t destinationCapacity)
{
    if (!source || !destination || length == 0 || length > kFmlMaxSourceLength)
        return 0;
    const bool longHeader = length >= kLongHeaderFrom;
    const size_t headerSize = longHeader ? kLongHeader : kShortHeader;
    // The core writes at most the input, one control word per 31 items and the
    // minimum payload; work in a buffer of that size so the caller's room only
    // has to hold the result.
    std::vector<uint8_t> payload(length + (length / 31 + 2) * 4 + kMinPayload);
    // 0 selects the stored form; it is unambiguous because a compressed payload has at least
    // kMinPayload bytes.
    size_t payloadLength = CompressCore(source, length, payload.data());
    bool compressed = payloadLength != 0;
    if (!compressed)
        payloadLength = length;
    const size_t total = headerSize + payloadLength;
    if (total > destinationCapacity)
        return 0;
    WriteHeader(destination, longHeader, compressed, total, length);
    std::memcpy(destination + headerSize, compressed ? payload.data() : source, payloadLength);
    return total;
}

size_t FmlQlzDecompress(const uint8_t* block, size_t blockLength, uint8_t* destination, size_t destinationCapacity)
{
    Header h;
    if (!ParseHeader(block, blockLength, &h) || !destination || h.decoded > destinationCapacity)
        return 0;
    const uint8_t* payload = block + h.headerSize;
    const size_t payloadLength = h.total - h.headerSize;
    if (!h.compressed) {
        if (payloadLength < h.decoded)
            return 0;
        std::memcpy(destination, payload, h.decoded);
        return h.decoded;
    }
    return DecompressCore(payload, payloadLength, destination, h.decoded);
}

size_t FmlEnCompress(const void* source, size_t length, void* destination, size_t destinationCapacity)
{
    auto* dst = static_cast<uint8_t*>(destination);
    size_t n = FmlQlzCompress(static_cast<const uint8_t*>(source), length, dst, destinationCapacity);
    // The key index starts at the block's first byte, so the header is scrambled too, and
    // FmlDecodedLength can restore it without the rest.
    if (n)
        FmlXOREncrypt(dst, n, kFormulaCodeKey, kFormulaCodeKeyLength);
    return n;
}

std::vector<uint8_t> FmlEnCompress(const void* source, size_t length)
{
    if (length == 0 || length > kFmlMaxSourceLength)
        return {};
    std::vector<uint8_t> out(FmlCompressBound(length));
    out.resize(FmlEnCompress(source, length, out.data(), out.size()));
    return out;
}

size_t FmlDeUnCompress(const void* block, size_t blockLength, void* destination, size_t destinationCapacity)
{
    if (!block || blockLength == 0)
        return 0;
    std::vector<uint8_t> work(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + blockLength);
    FmlXOREncrypt(work.data(), work.size(), kFormulaCodeKey, kFormulaCodeKeyLength);
    return FmlQlzDecompress(work.data(), work.size(), static_cast<uint8_t*>(destination), destinationCapacity);
}

size_t FmlDecodedLength(const void* block, size_t blockLength)
{
    if (!block || blockLength < kShortHeader)
        return 0;
    // Nine bytes hold either header form, so the payload is not needed. ParseHeader still gets the
    // full block length, because it compares the stored total with it.
    uint8_t head[kLongHeader] = {};
    size_t n = blockLength < kLongHeader ? blockLength : kLongHeader;
    std::memcpy(head, block, n);
    FmlXOREncrypt(head, n, kFormulaCodeKey, kFormulaCodeKeyLength);
    Header h;
    return ParseHeader(head, blockLength, &h) ? h.decoded : 0;
}
