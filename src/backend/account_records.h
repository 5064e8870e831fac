// What the account endpoints are given and what they give back.
#pragma once

#include "engine/io/json.h"

namespace soma {

class Device;

struct TokenSet {
    std::string accessToken;
    std::string refreshToken;

    SOMA_JSON(accessToken, refreshToken)
};

struct AccountRegistrationRequest {
    std::string name;
    std::string email;
    std::string password;
    std::string deviceId;
    std::string appVersion;
    // The four digits from the e-mail; without them the request only asks for that e-mail.
    std::string code;
};

struct EmailFormRequest {
    std::string email;
    std::string codeText;
    // Blank when the code is only being checked.
    std::string newPassword;
};

struct EmailSignInRequest {
    std::string email;
    std::string password;
    std::string deviceId;
    std::string appVersion;
};

enum class EmailCodePurpose { Registration, PasswordReset };

struct DeviceRecord {
    std::string regionCode;
    std::string deviceId;
    std::string appVersion;

    static DeviceRecord Of(const Device& device);
};

struct AccountProfile {
    std::string id;
    std::string name;
    std::string email;
    std::string region;
    std::string fallbackRegion;
    double lastAppVersion = 0;

    SOMA_JSON(id, name, email, region, fallbackRegion, lastAppVersion)
};

struct DeviceRegistrationRecord {
    std::int64_t accountId = 0;
    std::string registrationId;
    std::string deviceId;
    std::string createdAt;
    // That of the device that was registered, not the server's.
    std::string region;

    SOMA_JSON(accountId, registrationId, deviceId, createdAt)
};

struct DeviceStatusReply {
    bool registered = false;

    SOMA_JSON(registered)
};

} // namespace soma
