/*
 * Draws a sign-in attempt's state and verifier, and derives the challenge.
 */
#include "account/sign_in/proof_key.h"

#include "engine/io/crypto.h"

namespace soma {

ProofKey ProofKey::Create() {
    std::string verifier = crypto::ToBase64Url(crypto::RandomBytes(32));
    std::string challenge = ChallengeOf(verifier);
    return {std::move(verifier), std::move(challenge)};
}

// Hashes the verifier's Base64URL text, not its raw bytes, as S256 asks.
std::string ProofKey::ChallengeOf(std::string_view verifier) {
    return crypto::ToBase64Url(crypto::Sha256(verifier));
}

std::string NewSignInState() {
    return crypto::ToBase64Url(crypto::RandomBytes(32));
}

} // namespace soma
