#pragma once

#include <optional>
#include <string>

namespace soma {

struct AppConfig;
class Device;
class Preferences;

// Texts kept encrypted in the preferences, under a key that only this device can derive.
class SecurePrefs {
public:
    SecurePrefs(Preferences& preferences, const Device& device, const AppConfig& config)
        : preferences(preferences), device(device), config(config) {}

    // An empty value deletes the key. Call SaveSecurePrefs afterwards.
    void SetSecureString(std::string_view key, std::string_view value);

    // A value that was stored unencrypted comes back as it is; one that cannot be decrypted gives the fallback.
    std::string GetSecureString(std::string_view key, std::string_view fallback = {});

    bool HasSecureValue(std::string_view key);
    bool HasSecureKey(std::string_view key) const;
    void DeleteSecureKey(std::string_view key);
    void SaveSecurePrefs();

private:
    const std::string& CipherKey();
    std::optional<std::string> Decrypt(std::string_view payload);

    Preferences& preferences;
    const Device& device;
    const AppConfig& config;
    std::string cipherKey;
};

} // namespace soma
