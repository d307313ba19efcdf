#pragma once
// Storage form of compiled formula code: a QuickLZ-1.5.0-compatible block
// (level 1, no streaming buffer) whose every byte is then XOR-scrambled with
// kFormulaCodeKey. Code blocks come in from outside (exchange files), so the
// decoder checks every length, position and match source and refuses a
// damaged block by returning 0; it never reads or writes out of bounds.

#include <cstddef>
#include <cstdint>
#include <vector>

// Largest input FmlEnCompress takes (the format's 32-bit lengths, less slack).
inline constexpr size_t kFmlMaxSourceLength = 0xFFFFFFFFu - 400u;

// Room an encoded block may need: the input plus at most 400 bytes.
inline constexpr size_t FmlCompressBound(size_t length) { return length + 400; }

// byte i ^= key[i mod keyLength]; applying it twice restores the bytes.
void FmlXOREncrypt(uint8_t* bytes, size_t length, const char* key, size_t keyLength);

// Compresses source into destination (room for FmlCompressBound(length) bytes)
// and scrambles the block. Returns the encoded length; 0 (nothing written)
// for a length of 0 or above kFmlMaxSourceLength, or a destination too small.
size_t FmlEnCompress(const void* source, size_t length, void* destination, size_t destinationCapacity);
std::vector<uint8_t> FmlEnCompress(const void* source, size_t length);

// Unscrambles a copy of the block (the block itself is left as it is) and
// decompresses it. Returns the decoded length, or 0 when the block is
// damaged or its decoded length exceeds destinationCapacity.
size_t FmlDeUnCompress(const void* block, size_t blockLength, void* destination, size_t destinationCapacity);

// Decoded length a block's header claims, 0 when the header is unreadable.
size_t FmlDecodedLength(const void* block, size_t blockLength);

// The unscrambled layer, for tests and tools: plain QuickLZ blocks.
size_t FmlQlzCompress(const uint8_t* source, size_t length, uint8_t* destination, size_t destinationCapacity);
size_t FmlQlzDecompress(const uint8_t* block, size_t blockLength, uint8_t* destination, size_t destinationCapacity);
