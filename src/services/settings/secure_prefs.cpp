/*
 * Encrypts texts with AES in CBC mode before they go into the preferences, and decrypts them on
 * reading. A marker in front of the stored text tells which key it needs; reading a value under
 * the legacy key rewrites it under the current one. Both keys are obtained at first use and then
 * kept in the object.
 */
#include "services/settings/secure_prefs.h"

#include "engine/core/console.h"
#include "engine/io/crypto.h"
#include "engine/io/device.h"
#include "engine/io/preferences.h"
#include "services/app_config.h"

namespace soma {

namespace {

constexpr std::string_view kMarker = "enc2:";
// Under the key that older versions derived from the device's identifier and the shipped salt.
constexpr std::string_view kLegacyMarker = "enc1:";
// Part of the key derivation: with another count, values under the legacy key could no longer be
// read.
constexpr int kLegacyKeyIterations = 10'000;

} // namespace

void SecurePrefs::SetSecureString(std::string_view key, std::string_view value) {
    if (value.empty())
        return DeleteSecureKey(key);
    // A fresh vector for each write makes equal texts encrypt differently. It is stored in front
    // of the encrypted bytes, where Decrypt expects it.
    const std::string vector = crypto::RandomBytes(crypto::kAesBlockSize);
    const std::string payload = crypto::ToBase64(vector + crypto::EncryptAesCbc(CipherKey(), vector, value));
    preferences.SetString(key, std::string(kMarker) + payload);
}

std::string SecurePrefs::GetSecureString(std::string_view key, std::string_view fallback) {
    const std::string stored = preferences.GetString(key);
    if (stored.empty())
        return std::string(fallback);
    if (stored.starts_with(kMarker))
        return Decrypt(stored.substr(kMarker.size()), CipherKey()).value_or(std::string(fallback));
    const bool marked = stored.starts_with(kLegacyMarker);
    // Text without a marker may be an encrypted legacy value or plain text; only a trial
    // decryption tells. If that fails, unmarked text is returned as it is, but a marked one gives
    // the fallback.
    const std::optional<std::string> plain =
        Decrypt(marked ? stored.substr(kLegacyMarker.size()) : stored, LegacyKey());
    if (!plain)
        return marked ? std::string(fallback) : stored;
    // Once read, it is kept under the secret key alone.
    SetSecureString(key, *plain);
    SaveSecurePrefs();
    return *plain;
}

bool SecurePrefs::HasSecureValue(std::string_view key) {
    const std::string stored = preferences.GetString(key);
    // A marker is enough here, even if the value behind it cannot be decrypted. Plain text gives
    // false, although HasSecureKey finds its key.
    return stored.starts_with(kMarker) || stored.starts_with(kLegacyMarker) || Decrypt(stored, LegacyKey());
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
    if (cipherKey.empty()) {
        cipherKey = device.SecretKey().value_or("");
        // The random key stays in the member, so what is written in this run can be read back
        // until the object is gone.
        if (cipherKey.empty()) {
            LogWarning("Secrets are kept for this run only");
            cipherKey = crypto::RandomBytes(crypto::kAesKeySize);
        }
    }
    return cipherKey;
}

const std::string& SecurePrefs::LegacyKey() {
    if (legacyKey.empty())
        legacyKey =
            crypto::Pbkdf2Sha256(device.Id(), config.securePrefsSalt, kLegacyKeyIterations, crypto::kAesKeySize);
    return legacyKey;
}

std::optional<std::string> SecurePrefs::Decrypt(std::string_view payload, const std::string& key) {
    const auto bytes = crypto::FromBase64(payload);
    // There must be at least one byte after the vector.
    if (!bytes || bytes->size() <= crypto::kAesBlockSize)
        return std::nullopt;
    auto plain =
        crypto::DecryptAesCbc(key, bytes->substr(0, crypto::kAesBlockSize), bytes->substr(crypto::kAesBlockSize));
    // Under a wrong key the padding is right by chance once in 256 times, but the bytes are then no text.
    if (plain && text::Encode(text::Decode(*plain)) != *plain)
        return std::nullopt;
    return plain;
}

} // namespace soma
