// Passwords and one-time secrets as the store keeps them: never in the clear. For any thread.
#pragma once

#include <string>
#include <string_view>

namespace soma::backend {

struct PasswordHash {
    int iterations = 0;
    // Raw bytes.
    std::string salt;
    std::string hash;

    // With a fresh salt.
    static PasswordHash Make(std::string_view password, int iterations);
    bool Matches(std::string_view password) const;
};

// A random text to hand out once: refresh tokens, authorisation codes.
std::string NewSecret();
// What the store keeps of such a secret, so that a copy of the database signs nobody in.
std::string SecretDigest(std::string_view secret);

// Four random decimal digits, for the e-mails.
std::string NewEmailCode();

} // namespace soma::backend
