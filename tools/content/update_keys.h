// The key pair under which the local backend signs the installer it offers: the public half among the program's own
// files, so that what the program downloads can never bring its own key, and the private half beside the content
// folder, never inside it, so that nothing the backend serves from there can hand it out.
#pragma once

#include <filesystem>
#include <string_view>

namespace soma::content {

// Under the content folder.
inline constexpr std::string_view kUpdatePublicKeyFile = "config/update_public.key";

// <content>-backend/update_signing.key, beside the content folder.
std::filesystem::path UpdatePrivateKeyFile(const std::filesystem::path& contentFolder);

// A new pair: the 32 bytes of the private key, readable by the user alone, and the public key in Base64.
void WriteUpdateKeys(const std::filesystem::path& contentFolder, const std::filesystem::path& privateKeyFile);

} // namespace soma::content
