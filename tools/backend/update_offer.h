// The update that the local backend offers: an installer that only records that it ran, signed under the key that the
// content build made for the backend.
#pragma once

#include <filesystem>
#include <string_view>

namespace soma::backend {

inline constexpr std::string_view kInstallerPath = "/updates/installer";
// The 32 bytes of the Ed25519 private key, in <content>-backend/ beside the content folder.
inline constexpr std::string_view kUpdateSigningKeyName = "update_signing.key";

inline std::filesystem::path UpdateSigningKeyFile(const std::filesystem::path& contentFolder) {
    const std::filesystem::path folder = contentFolder.lexically_normal();
    const std::filesystem::path named = folder.has_filename() ? folder : folder.parent_path();
    return named.parent_path() / (named.filename().string() + "-backend") / kUpdateSigningKeyName;
}

// Started directly, with an argument vector; it appends a line to a log of the user's state folder and ends.
inline constexpr std::string_view kLocalInstaller = R"sh(#!/bin/sh
# The local backend's stand-in for the installer of a newer version of Soma: it only records that it ran.
log="${XDG_STATE_HOME:-$HOME/.local/state}/soma/installer-runs.log"
mkdir -p "$(dirname "$log")" && printf '%s ran with:%s\n' "$(date -u +%Y-%m-%dT%H:%M:%SZ)" " $*" >> "$log"
)sh";

} // namespace soma::backend
