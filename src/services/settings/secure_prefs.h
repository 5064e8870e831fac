#pragma once

#include <optional>
#include <string>

namespace soma {

struct AppConfig;
class Device;
class Preferences;

// Texts kept encrypted in the preferences, under the device's secret key. Values that older versions encrypted under a
// key derived from the device's identifier are read once with it and written again under the secret one.
class SecurePrefs {
public:
    SecurePrefs(Preferences& preferences, const Device& device, const AppConfig& config)
        : preferences(preferences), device(device), config(config) {}

    // An empty value deletes the key. Call SaveSecurePrefs afterwards.
    void SetSecureString(std::string_view key, std::string_view value);

    // A value that was stored unencrypted comes back as it is; one that cannot be decrypted, as under the key of
    // another device, gives the fallback.
    std::string GetSecureString(std::string_view key, std::string_view fallback = {});

    bool HasSecureValue(std::string_view key);
    bool HasSecureKey(std::string_view key) const;
    void DeleteSecureKey(std::string_view key);
    void SaveSecurePrefs();

private:
    const std::string& CipherKey();
    const std::string& LegacyKey();
    std::optional<std::string> Decrypt(std::string_view payload, const std::string& key);

    Preferences& preferences;
    const Device& device;
    const AppConfig& config;
    std::string cipherKey;
    std::string legacyKey;
};

} // namespace soma
