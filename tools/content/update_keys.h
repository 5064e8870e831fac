// The key pair under which the local backend signs the installer it offers: the public half among the program's own
// files, so that what the program downloads can never bring its own key, and the private half beside the content
// folder, never inside it, so that nothing the backend serves from there can hand it out. The pair is made once and
// kept, so that a build of the same tables gives the same bytes.
#pragma once

#include <filesystem>
#include <string_view>

namespace soma::content {

// Under the content folder.
inline constexpr std::string_view kUpdatePublicKeyFile = "config/update_public.key";

// <content>-backend/update_signing.key, beside the content folder.
std::filesystem::path UpdatePrivateKeyFile(const std::filesystem::path& contentFolder);

// Makes the private key when there is none, readable by the user alone, and writes its public key, in Base64, into
// the content folder.
void KeepUpdateKeys(const std::filesystem::path& contentFolder);

} // namespace soma::content
