/*
 * Makes and checks signed tokens that carry an account number and an expiry time, and keeps the
 * signing key in a file. Issue joins an encoded header and encoded claims with a dot and appends
 * their signature; Verify computes the same signature over everything before the last dot and
 * reads the content only if the two agree. No token is stored, so a token stays valid until it
 * expires or the key changes.
 */
#include "tools/backend/access_tokens.h"

#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/io/json.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace soma::backend {

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::string_view kIssuer = "soma-backend";

std::int64_t UnixSeconds(UtcTime time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// Bad Base64, bad JSON and JSON that is not an object all come out as nothing, so that Verify can
// treat them alike and call value() on the result, which needs an object.
std::optional<Json> DecodePart(std::string_view part) {
    const std::optional<std::string> bytes = crypto::FromBase64Url(part);
    if (!bytes)
        return std::nullopt;
    try {
        Json tree = ParseJsonTree(*bytes);
        return tree.is_object() ? std::optional(std::move(tree)) : std::nullopt;
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace

std::string LoadOrMakeSigningKey(const std::filesystem::path& file) {
    // A file of another size, say 31 bytes, is an error and not a reason to make a new key: under
    // a new key Verify would refuse the tokens signed with the old one.
    if (const std::optional<std::string> key = files::Read(file)) {
        if (key->size() != kKeyBytes)
            throw std::runtime_error(
                fmt::format("The signing key {} is damaged; remove it to make a new one", file.string()));
        return *key;
    }
    std::string key = crypto::RandomBytes(kKeyBytes);
    files::Replace(file, key);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return key;
}

std::string AccessTokens::Issue(std::int64_t accountId) const {
    const std::int64_t now = UnixSeconds(clock.UtcNow());
    const Json header{{"alg", "HS256"}, {"typ", "JWT"}};
    // The account number is written as text, and Verify insists on text. With a lifetime of 900
    // seconds, a token issued at 1000 gets an expiry of 1900.
    const Json claims{
        {"iss", kIssuer}, {"sub", std::to_string(accountId)}, {"iat", now}, {"exp", now + kLifetime.count()}};
    const std::string signedPart =
        crypto::ToBase64Url(WriteJsonTree(header)) + "." + crypto::ToBase64Url(WriteJsonTree(claims));
    return signedPart + "." + Sign(signedPart);
}

std::optional<std::int64_t> AccessTokens::Verify(std::string_view token) const {
    const std::size_t first = token.find('.');
    const std::size_t second = token.rfind('.');
    // Without a dot both searches give npos, and with a single dot they meet at the same place;
    // neither leaves three parts.
    if (first == token.npos || first == second)
        return std::nullopt;
    const std::string_view signedPart = token.substr(0, second);
    if (!crypto::SecretsEqual(Sign(signedPart), token.substr(second + 1)))
        return std::nullopt;

    // Only after the signature holds is the content worth reading; the algorithm is never taken from the token.
    const std::optional<Json> header = DecodePart(token.substr(0, first));
    const std::optional<Json> claims = DecodePart(token.substr(first + 1, second - first - 1));
    if (!header || !claims || header->value("alg", Json()) != "HS256")
        return std::nullopt;
    const Json expiry = claims->value("exp", Json());
    const Json subject = claims->value("sub", Json());
    // The last second is already too late: a token that expires at 1900 passes at 1899 and fails
    // at 1900. A missing member reads as a JSON null, which fails the type checks.
    if (!expiry.is_number_integer() || expiry.get<std::int64_t>() <= UnixSeconds(clock.UtcNow()) ||
        !subject.is_string())
        return std::nullopt;
    const std::string& digits = subject.get_ref<const std::string&>();
    std::int64_t account = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), account);
    // The number must fill the whole text: "12x" stops at the x and is refused, as is a number too
    // large for 64 bits.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return account;
}

std::string AccessTokens::Sign(std::string_view signedPart) const {
    return crypto::ToBase64Url(crypto::HmacSha256(key, signedPart));
}

} // namespace soma::backend
