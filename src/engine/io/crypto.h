// Keys, digests and cipher texts are strings of raw bytes. For any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace soma::crypto {

inline constexpr std::size_t kAesKeySize = 32;
inline constexpr std::size_t kAesBlockSize = 16;

std::string Sha256(std::string_view bytes);
std::string Sha1(std::string_view bytes);
std::string Md5(std::string_view bytes);
std::string HmacSha256(std::string_view key, std::string_view bytes);
std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, std::size_t size);

// Takes the same time wherever two secrets of one length differ.
bool SecretsEqual(std::string_view left, std::string_view right);

// AES-256 in CBC mode with PKCS #7 padding. Decrypting gives nothing when the padding is wrong.
std::string EncryptAesCbc(std::string_view key, std::string_view initialVector, std::string_view plain);
std::optional<std::string> DecryptAesCbc(std::string_view key, std::string_view initialVector, std::string_view cipher);

// Ed25519: a private key is its 32-byte seed, a public key 32 bytes, a signature 64 bytes.
inline constexpr std::size_t kEd25519KeySize = 32;
inline constexpr std::size_t kEd25519SignatureSize = 64;
struct Ed25519KeyPair {
    std::string privateKey;
    std::string publicKey;
};
Ed25519KeyPair GenerateEd25519();
// Throws std::invalid_argument for a key of the wrong size.
std::string PublicKeyOfEd25519(std::string_view privateKey);
std::string SignEd25519(std::string_view privateKey, std::string_view message);
// False for a key or a signature of the wrong size, as for a signature that does not match.
bool VerifyEd25519(std::string_view publicKey, std::string_view message, std::string_view signature);

std::string RandomBytes(std::size_t count);
// A random (version 4) UUID, in lower case with hyphens.
std::string NewUuid();

// In lower case.
std::string ToHex(std::string_view bytes);
std::string ToBase64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);
// With '-' and '_', and without padding.
std::string ToBase64Url(std::string_view bytes);
std::optional<std::string> FromBase64Url(std::string_view text);

} // namespace soma::crypto
