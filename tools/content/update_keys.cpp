/*
 * Keeps one signing key pair across builds: the private key is read or made first and the public
 * key is derived from it, so the stored public half follows the private one.
 */
#include "tools/content/update_keys.h"

#include "engine/io/crypto.h"
#include "engine/io/files.h"

namespace soma::content {

std::filesystem::path UpdatePrivateKeyFile(const std::filesystem::path& contentFolder) {
    const std::filesystem::path folder = contentFolder.lexically_normal();
    // A path that ends in a slash has no file name, so both build/content and build/content/ give
    // build/content-backend.
    const std::filesystem::path named = folder.has_filename() ? folder : folder.parent_path();
    return named.parent_path() / (named.filename().string() + "-backend") / "update_signing.key";
}

void KeepUpdateKeys(const std::filesystem::path& contentFolder) {
    const std::filesystem::path privateFile = UpdatePrivateKeyFile(contentFolder);
    std::optional<std::string> privateKey = files::Read(privateFile);
    // A file of the wrong length counts as no key and is replaced by a new one.
    if (!privateKey || privateKey->size() != crypto::kEd25519KeySize) {
        privateKey = crypto::GenerateEd25519().privateKey;
        files::Replace(privateFile, *privateKey);
    }
    const std::string publicKey = crypto::ToBase64(crypto::PublicKeyOfEd25519(*privateKey)) + "\n";
    // A missing file compares unequal and is written; an equal one is left untouched.
    if (files::Read(contentFolder / kUpdatePublicKeyFile) != publicKey)
        files::Replace(contentFolder / kUpdatePublicKeyFile, publicKey);
}

} // namespace soma::content
