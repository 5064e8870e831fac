// The check an installer must pass before it is written or started, and the addresses it may come from.
#include "engine/io/crypto.h"
#include "news/update/update_prompt_presenter.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

TEST(InstallerCheck, TakesOnlyTheRightDigestAndASignatureUnderTheShippedKey) {
    const std::string installer = "#!/bin/sh\necho installed\n";
    // Both pairs are made anew on each run, so no case depends on a fixed key; the second pair
    // stands for a valid signer who is not the expected one.
    const crypto::Ed25519KeyPair ours = crypto::GenerateEd25519();
    const crypto::Ed25519KeyPair theirs = crypto::GenerateEd25519();
    const std::string digest = crypto::ToHex(crypto::Sha256(installer));
    const std::string upperDigest = [&] {
        std::string upper = digest;
        // The lambda takes an unsigned char because std::toupper is undefined for negative values,
        // which a plain char may hold.
        std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
        return upper;
    }();
    // The signature covers the installer's bytes themselves, not their digest.
    const std::string signature = crypto::ToBase64(crypto::SignEd25519(ours.privateKey, installer));
    const std::string key = crypto::ToBase64(ours.publicKey);

    struct Case {
        const char* what;
        std::string bytes;
        std::string digest;
        std::string signature;
        std::string key;
        InstallerVerdict verdict;
    };
    // Most rows change one input of the first. The order of the checks shows in "another file":
    // the added blank breaks both the digest and the signature, and the digest is the one
    // reported. A missing or undecodable signature gets the same verdict as a false one. "short"
    // decodes to 5 bytes where an Ed25519 public key has 32, which counts as having no key at all.
    const Case cases[] = {
        {"right", installer, digest, signature, key, InstallerVerdict::Accepted},
        {"digest in capitals, with blanks", installer, " " + upperDigest + "\n", signature, key,
         InstallerVerdict::Accepted},
        {"no digest named", installer, "  ", signature, key, InstallerVerdict::NoDigest},
        {"another file", installer + " ", digest, signature, key, InstallerVerdict::WrongDigest},
        // The configuration names the digest of the file it brings: only the signature tells it from ours.
        {"another file, its own digest", "rm -rf ~", crypto::ToHex(crypto::Sha256("rm -rf ~")), signature, key,
         InstallerVerdict::WrongSignature},
        {"signed by another key", installer, digest,
         crypto::ToBase64(crypto::SignEd25519(theirs.privateKey, installer)), key, InstallerVerdict::WrongSignature},
        {"no signature", installer, digest, "", key, InstallerVerdict::WrongSignature},
        {"a signature that is no Base64", installer, digest, "!!!", key, InstallerVerdict::WrongSignature},
        {"no key shipped", installer, digest, signature, "", InstallerVerdict::NoKey},
        {"a key of the wrong size", installer, digest, signature, crypto::ToBase64("short"), InstallerVerdict::NoKey},
    };
    // The row's description is printed on a mismatch, since the verdict alone would not tell which
    // row failed.
    for (const Case& test : cases)
        EXPECT_EQ(CheckInstaller(test.bytes, test.digest, test.signature, test.key), test.verdict) << test.what;
}

TEST(InstallerCheck, DownloadsOnlyOverHttpsOrFromThisComputer) {
    const std::pair<const char*, bool> cases[] = {
        {"https://updates.example/soma-1.1", true},
        {"  HTTPS://updates.example/soma-1.1", true},
        {"http://127.0.0.1:41234/updates/installer", true},
        {"http://localhost:8750/updates/installer", true},
        {"http://[::1]:8750/updates/installer", true},
        {"http://updates.example/soma-1.1", false},
        {"http://127.0.0.1.example/updates/installer", false},
        {"http://localhost.example/installer", false},
        {"file:///tmp/installer", false},
        {"ftp://updates.example/soma", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& [url, accepted] : cases)
        EXPECT_EQ(IsAcceptedInstallerUrl(url), accepted) << url;
}

} // namespace
} // namespace soma
