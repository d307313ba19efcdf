#pragma once
// The AES block cipher (FIPS 197) with a 128-bit key on 16-byte blocks, the
// only form the program stores texts in. Each block is enciphered on its own;
// chaining modes are the caller's business (the string cipher uses none).
// The cipher itself is OpenSSL's (AES-128 in ECB, no padding); this class
// keeps the key checks and the errors the callers have always had.
//
// Misuse raises CRijndaelError carrying one of "Empty key", "Incorrect key
// length", "Incorrect block length" or "Object not Initialized". Threads: an
// object holds only its own key; share none between threads.

#include <cstdint>
#include <stdexcept>

class CRijndaelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CRijndael {
public:
    static constexpr int kBlockSize = 16;
    static constexpr int kKeySize = 16;

    CRijndael() = default;
    virtual ~CRijndael();

    // Takes the first keyLength bytes at key. Only 16 is taken for both
    // lengths. The chain block (blockLength bytes, may be null) is kept but
    // no block operation here reads it.
    void MakeKey(const char* key, const char* chain, int keyLength = kKeySize, int blockLength = kBlockSize);
    // One block of 16 bytes; in and out may be the same buffer.
    void EncryptBlock(const char* in, char* out) const;
    void DecryptBlock(const char* in, char* out) const;

    bool IsInitialized() const { return m_bKeyInit; }

private:
    void Run(bool encrypt, const char* in, char* out) const;

    bool m_bKeyInit = false;
    uint8_t m_chain[kBlockSize] = {};
    uint8_t m_key[kKeySize] = {};
};
