#include "services/settings/secure_prefs.h"

#include "engine/io/crypto.h"
#include "engine/io/device.h"
#include "engine/io/preferences.h"
#include "services/app_config.h"

namespace soma {

namespace {

constexpr std::string_view kMarker = "enc1:";
constexpr int kKeyIterations = 10'000;

} // namespace

void SecurePrefs::SetSecureString(std::string_view key, std::string_view value) {
    if (value.empty())
        return DeleteSecureKey(key);
    const std::string vector = crypto::RandomBytes(crypto::kAesBlockSize);
    const std::string payload = crypto::ToBase64(vector + crypto::EncryptAesCbc(CipherKey(), vector, value));
    preferences.SetString(key, std::string(kMarker) + payload);
}

std::string SecurePrefs::GetSecureString(std::string_view key, std::string_view fallback) {
    const std::string stored = preferences.GetString(key);
    if (stored.empty())
        return std::string(fallback);
    if (stored.starts_with(kMarker))
        return Decrypt(stored.substr(kMarker.size())).value_or(std::string(fallback));
    return Decrypt(stored).value_or(stored);
}

bool SecurePrefs::HasSecureValue(std::string_view key) {
    const std::string stored = preferences.GetString(key);
    return stored.starts_with(kMarker) || Decrypt(stored);
}

bool SecurePrefs::HasSecureKey(std::string_view key) const {
    return preferences.HasKey(key);
}

void SecurePrefs::DeleteSecureKey(std::string_view key) {
    preferences.DeleteKey(key);
}

void SecurePrefs::SaveSecurePrefs() {
    preferences.Save();
}

const std::string& SecurePrefs::CipherKey() {
    if (cipherKey.empty())
        cipherKey = crypto::Pbkdf2Sha256(device.Id(), config.securePrefsSalt, kKeyIterations, crypto::kAesKeySize);
    return cipherKey;
}

std::optional<std::string> SecurePrefs::Decrypt(std::string_view payload) {
    const auto bytes = crypto::FromBase64(payload);
    if (!bytes || bytes->size() <= crypto::kAesBlockSize)
        return std::nullopt;
    auto plain = crypto::DecryptAesCbc(CipherKey(), bytes->substr(0, crypto::kAesBlockSize),
                                       bytes->substr(crypto::kAesBlockSize));
    // Under a wrong key the padding is right by chance once in 256 times, but the bytes are then no text.
    if (plain && text::Encode(text::Decode(*plain)) != *plain)
        return std::nullopt;
    return plain;
}

} // namespace soma
