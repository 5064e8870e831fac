/*
 * Wraps OpenSSL's digests, AES, Ed25519 and random bytes, and converts raw bytes to and from text
 * forms. Small helpers hand strings to the library as pointers and sizes, and results are written
 * straight into strings sized beforehand. Library failures mostly throw through Check, whereas a
 * bad cipher text, encoded text or signature gives an empty optional or false. Calls share no
 * state here: each makes the contexts and keys it needs and frees them on every way out.
 */
#include "engine/io/crypto.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace soma::crypto {

namespace {

// An empty view may hold a null pointer, which some OpenSSL calls take for an argument left out,
// so it is swapped for a valid address.
const unsigned char* In(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.empty() ? "" : bytes.data());
}

unsigned char* Out(std::string& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

int SizeOf(std::string_view bytes) {
    return static_cast<int>(bytes.size());
}

void Check(bool succeeded) {
    if (!succeeded)
        throw std::runtime_error("A cryptographic operation failed");
}

std::string Digest(const EVP_MD* algorithm, std::string_view bytes) {
    std::string digest(EVP_MD_get_size(algorithm), '\0');
    Check(EVP_Digest(In(bytes), bytes.size(), Out(digest), nullptr, algorithm, nullptr) == 1);
    return digest;
}

// Serves both directions. A key or vector of the wrong size throws, since the library is given
// only their addresses and would read past a short one.
std::optional<std::string> RunAesCbc(bool encrypt, std::string_view key, std::string_view vector,
                                     std::string_view input) {
    if (key.size() != kAesKeySize || vector.size() != kAesBlockSize)
        throw std::invalid_argument("AES-256 takes a key of 32 bytes and a vector of 16");
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes, so one spare block is enough. Encrypting 20 bytes reserves 36:
    // the update writes 16, the final step 16 more, and the string is cut to 32.
    std::string output(input.size() + kAesBlockSize, '\0');
    int body = 0;
    int tail = 0;
    Check(EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, In(key), In(vector), encrypt) == 1);
    Check(EVP_CipherUpdate(context.get(), Out(output), &body, In(input), SizeOf(input)) == 1);
    // When decrypting, this step checks and strips the padding, and also fails if the input is no
    // whole number of blocks. That is a matter of the input, so it gives nothing instead of
    // throwing.
    if (EVP_CipherFinal_ex(context.get(), Out(output) + body, &tail) != 1)
        return std::nullopt;
    output.resize(body + tail);
    return output;
}

} // namespace

std::string Sha256(std::string_view bytes) {
    return Digest(EVP_sha256(), bytes);
}

std::string Sha1(std::string_view bytes) {
    return Digest(EVP_sha1(), bytes);
}

std::string Md5(std::string_view bytes) {
    return Digest(EVP_md5(), bytes);
}

std::string HmacSha256(std::string_view key, std::string_view bytes) {
    std::string code(EVP_MD_get_size(EVP_sha256()), '\0');
    Check(HMAC(EVP_sha256(), In(key), SizeOf(key), In(bytes), bytes.size(), Out(code), nullptr) != nullptr);
    return code;
}

std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, std::size_t size) {
    std::string key(size, '\0');
    Check(PKCS5_PBKDF2_HMAC(password.data(), SizeOf(password), In(salt), SizeOf(salt), iterations, EVP_sha256(),
                            SizeOf(key), Out(key)) == 1);
    return key;
}

// The sizes are compared first because CRYPTO_memcmp reads left.size() bytes from both sides.
bool SecretsEqual(std::string_view left, std::string_view right) {
    return left.size() == right.size() && CRYPTO_memcmp(In(left), In(right), left.size()) == 0;
}

// Padding completes the last block whatever the length of the text, so a result is expected here;
// value() throws if there is none.
std::string EncryptAesCbc(std::string_view key, std::string_view initialVector, std::string_view plain) {
    return RunAesCbc(true, key, initialVector, plain).value();
}

std::optional<std::string> DecryptAesCbc(std::string_view key, std::string_view initialVector,
                                         std::string_view cipher) {
    return RunAesCbc(false, key, initialVector, cipher);
}

// Without the check, a generator that fails could leave a string of zeros to pass for random
// bytes.
std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    Check(RAND_bytes(Out(bytes), SizeOf(bytes)) == 1);
    return bytes;
}

std::string NewUuid() {
    std::string bytes = RandomBytes(16);
    // The upper half of byte 6 becomes the version, 4, and the top two bits of byte 8 the variant,
    // binary 10: 0xAB turns into 0x4B, and 0xFF into 0xBF.
    bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
    std::string uuid = ToHex(bytes);
    // The positions are those in the finished text and must rise, as each counts the hyphens put
    // in before it. The 32 digits become 36 characters.
    for (const std::size_t position : {8, 13, 18, 23})
        uuid.insert(position, 1, '-');
    return uuid;
}

std::string ToHex(std::string_view bytes) {
    return fmt::format("{:02x}", fmt::join(In(bytes), In(bytes) + bytes.size(), ""));
}

std::string ToBase64(std::string_view bytes) {
    // Each started group of 3 bytes takes 4 characters, so 4 bytes take 8. The library also writes
    // a closing zero, which falls on the string's own terminator.
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    EVP_EncodeBlock(Out(text), In(bytes), SizeOf(bytes));
    return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=');
    // The library would pass over blanks at the ends and take padding in the middle for zeros.
    if (text.size() % 4 != 0 || text.substr(0, text.size() - padding).find_first_of("= \t\r\n-") != text.npos)
        return std::nullopt;
    // The library counts padding as zero bytes: "TQ==" decodes to 3 bytes, of which the last 2 are
    // cut off to leave "M". It returns -1 for characters outside the alphabet, which the size
    // comparison catches.
    std::string bytes(text.size() / 4 * 3, '\0');
    if (EVP_DecodeBlock(Out(bytes), In(text), SizeOf(text)) != SizeOf(bytes))
        return std::nullopt;
    bytes.resize(bytes.size() - padding);
    return bytes;
}

std::string ToBase64Url(std::string_view bytes) {
    std::string text = ToBase64(bytes);
    std::ranges::replace(text, '+', '-');
    std::ranges::replace(text, '/', '_');
    std::erase(text, '=');
    return text;
}

std::optional<std::string> FromBase64Url(std::string_view text) {
    std::string standard(text);
    std::ranges::replace(standard, '-', '+');
    std::ranges::replace(standard, '_', '/');
    // Fills up to a multiple of 4, so 6 characters gain two signs. A length of 5 would gain three,
    // and FromBase64 refuses that because one of them is left in front of the final two.
    standard.resize((standard.size() + 3) / 4 * 4, '=');
    return FromBase64(standard);
}

namespace {

using KeyPointer = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

KeyPointer PrivateEd25519(std::string_view privateKey) {
    if (privateKey.size() != kEd25519KeySize)
        throw std::invalid_argument("An Ed25519 private key has 32 bytes");
    KeyPointer key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, In(privateKey), privateKey.size()),
                   EVP_PKEY_free);
    Check(key != nullptr);
    return key;
}

} // namespace

Ed25519KeyPair GenerateEd25519() {
    std::string seed = RandomBytes(kEd25519KeySize);
    // The public key is derived while the seed is still whole; the next line moves the seed away.
    std::string publicKey = PublicKeyOfEd25519(seed);
    return {std::move(seed), std::move(publicKey)};
}

std::string PublicKeyOfEd25519(std::string_view privateKey) {
    const KeyPointer key = PrivateEd25519(privateKey);
    std::string publicKey(kEd25519KeySize, '\0');
    // Goes in as the room available and comes back as the length written.
    std::size_t size = publicKey.size();
    Check(EVP_PKEY_get_raw_public_key(key.get(), Out(publicKey), &size) == 1 && size == kEd25519KeySize);
    return publicKey;
}

std::string SignEd25519(std::string_view privateKey, std::string_view message) {
    const KeyPointer key = PrivateEd25519(privateKey);
    const DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Check(context != nullptr);
    // No digest is named because Ed25519 does its own hashing. For the same reason the message is
    // signed in one call, not fed in pieces.
    Check(EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1);
    std::string signature(kEd25519SignatureSize, '\0');
    std::size_t size = signature.size();
    Check(EVP_DigestSign(context.get(), Out(signature), &size, In(message), message.size()) == 1);
    return signature;
}

// Nothing throws through Check here: a key that cannot be loaded or a context that cannot be made
// gives false, just like a signature that does not match.
bool VerifyEd25519(std::string_view publicKey, std::string_view message, std::string_view signature) {
    if (publicKey.size() != kEd25519KeySize || signature.size() != kEd25519SignatureSize)
        return false;
    const KeyPointer key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, In(publicKey), publicKey.size()),
                         EVP_PKEY_free);
    if (!key)
        return false;
    const DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // The library returns 0 for a mismatch and may return a negative number for other errors, so
    // only 1 counts as a match.
    return EVP_DigestVerify(context.get(), In(signature), signature.size(), In(message), message.size()) == 1;
}

} // namespace soma::crypto
