// Signed access tokens (JWT with HS256) and the key that signs them.
#pragma once

#include "engine/core/clock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace soma::backend {

// The key in that file, or a new one written there, readable by its owner alone. Throws when it cannot.
std::string LoadOrMakeSigningKey(const std::filesystem::path& file);

// For any thread.
class AccessTokens {
public:
    static constexpr std::chrono::seconds kLifetime = 15min;

    AccessTokens(std::string key, const Clock& clock) : key(std::move(key)), clock(clock) {}

    // With `sub`, `iat` and `exp`.
    std::string Issue(std::int64_t accountId) const;
    // The account of a token that this key signed and that has not expired; nothing for any other text.
    std::optional<std::int64_t> Verify(std::string_view token) const;

private:
    std::string Sign(std::string_view signedPart) const;

    std::string key;
    const Clock& clock;
};

} // namespace soma::backend
