/*
 * Derives what is stored of passwords and secrets, and draws new salts, secrets and codes from
 * random bytes. A password is checked by repeating the derivation with the salt and iteration
 * count kept beside the hash, so older hashes still match after the count for new ones changes.
 */
#include "tools/backend/credentials.h"

#include "engine/io/crypto.h"

#include <fmt/format.h>

namespace soma::backend {

namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr std::size_t kSecretBytes = 32;

} // namespace

PasswordHash PasswordHash::Make(std::string_view password, int iterations) {
    PasswordHash made{.iterations = iterations, .salt = crypto::RandomBytes(kSaltBytes)};
    made.hash = crypto::Pbkdf2Sha256(password, made.salt, iterations, kHashBytes);
    return made;
}

bool PasswordHash::Matches(std::string_view password) const {
    // A default-made hash, with no iterations and no bytes, matches no password.
    if (iterations <= 0 || hash.size() != kHashBytes)
        return false;
    return crypto::SecretsEqual(crypto::Pbkdf2Sha256(password, salt, iterations, kHashBytes), hash);
}

std::string NewSecret() {
    return crypto::ToBase64Url(crypto::RandomBytes(kSecretBytes));
}

std::string SecretDigest(std::string_view secret) {
    return crypto::ToHex(crypto::Sha256(secret));
}

std::string NewEmailCode() {
    // Rejection sampling keeps the ten thousand codes equally likely.
    for (;;) {
        const std::string bytes = crypto::RandomBytes(2);
        const unsigned value = static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]);
        // Below 60000 each code comes from exactly six values; 60000 to 65535 would give 0000 to
        // 5535 a seventh.
        if (value < 60000)
            return fmt::format("{:04}", value % 10000);
    }
}

} // namespace soma::backend
