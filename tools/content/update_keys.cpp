#include "tools/content/update_keys.h"

#include "engine/io/crypto.h"
#include "engine/io/files.h"

namespace soma::content {

std::filesystem::path UpdatePrivateKeyFile(const std::filesystem::path& contentFolder) {
    const std::filesystem::path folder = contentFolder.lexically_normal();
    const std::filesystem::path named = folder.has_filename() ? folder : folder.parent_path();
    return named.parent_path() / (named.filename().string() + "-backend") / "update_signing.key";
}

void WriteUpdateKeys(const std::filesystem::path& contentFolder, const std::filesystem::path& privateKeyFile) {
    const crypto::Ed25519KeyPair pair = crypto::GenerateEd25519();
    files::Replace(privateKeyFile, pair.privateKey);
    files::Replace(contentFolder / kUpdatePublicKeyFile, crypto::ToBase64(pair.publicKey) + "\n");
}

} // namespace soma::content
