// A proof key for an authorisation code (S256): the verifier stays with the program, the challenge goes out with the
// request for the code, and the exchange of the code sends the verifier, so that a code caught on its way back is of
// no use to whoever caught it.
#pragma once

#include <string>
#include <string_view>

namespace soma {

struct ProofKey {
    // 32 random bytes as Base64URL without padding: 43 characters.
    std::string verifier;
    // Base64URL of the SHA-256 of the verifier.
    std::string challenge;

    static ProofKey Create();
    static std::string ChallengeOf(std::string_view verifier);
};

// 32 random bytes as Base64URL without padding, new for each attempt.
std::string NewSignInState();

} // namespace soma
