/*
 * Enciphers or deciphers single 16-byte blocks through OpenSSL. MakeKey has to succeed first;
 * after that EncryptBlock and DecryptBlock both go through Run, which sets up a fresh OpenSSL
 * context per call and leaves the object unchanged.
 */
#include "foundation/crypto/Rijndael.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

CRijndael::~CRijndael()
{
    // Leave no key behind in freed memory.
    volatile uint8_t* p = m_key;
    // The volatile pointer keeps these stores from being dropped as writes to a dying object.
    for (int i = 0; i < kKeySize; ++i)
        p[i] = 0;
}

void CRijndael::MakeKey(const char* key, const char* chain, int keyLength, int blockLength)
{
    if (key == nullptr)
        throw CRijndaelError("Empty key");
    // The 24- and 32-byte keys have no caller: nothing stored uses them.
    if (keyLength != kKeySize)
        throw CRijndaelError("Incorrect key length");
    if (blockLength != kBlockSize)
        throw CRijndaelError("Incorrect block length");
    std::memcpy(m_key, key, kKeySize);
    if (chain != nullptr)
        std::memcpy(m_chain, chain, kBlockSize);
    else
        std::memset(m_chain, 0, kBlockSize);
    m_bKeyInit = true;
}

void CRijndael::Run(bool encrypt, const char* in, char* out) const
{
    if (!m_bKeyInit)
        throw CRijndaelError("Object not Initialized");
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    uint8_t block[kBlockSize];
    int written = 0;
    int last = 0;
    // Each step runs only if the one before succeeded. With padding off, one block in must give
    // exactly one block out.
    const bool ok = context != nullptr
        && EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, m_key, nullptr, encrypt ? 1 : 0) == 1
        && EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1
        && EVP_CipherUpdate(context.get(), block, &written, reinterpret_cast<const uint8_t*>(in), kBlockSize) == 1
        && EVP_CipherFinal_ex(context.get(), block + written, &last) == 1 && written + last == kBlockSize;
    if (!ok)
        throw CRijndaelError("Cipher failed");
    // The result goes through a local block, so out stays untouched on failure and may be the same
    // buffer as in.
    std::memcpy(out, block, kBlockSize);
}

void CRijndael::EncryptBlock(const char* in, char* out) const
{
    Run(true, in, out);
}

void CRijndael::DecryptBlock(const char* in, char* out) const
{
    Run(false, in, out);
}
