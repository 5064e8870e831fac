#pragma once

#include "backend/api_client.h"
#include "backend/session_state.h"
#include "services/settings/user_settings.h"

namespace soma {

// A card that the backend or the version gate announces, such as an update.
struct AnnouncementRecord {
    std::string id;
    std::string title;
    std::string text;
    std::string appVersion;
    bool forced = false;
    bool dismissible = true;
    bool hasAction = false;
    std::string actionText;
    std::string action; // An address, or "settings".

    SOMA_JSON(id, title, text, appVersion, forced, dismissible, hasAction, actionText, action)
};

struct UpdateCheckRequest {
    std::string platform;
    std::string clientCode;
    bool clientFlag = false;
    double appVersion = 0;
    int knownVersion = 0;
    std::string deviceId;

    SOMA_JSON(platform, clientCode, clientFlag, appVersion, knownVersion, deviceId)
};

// Asks whether an announcement is due. A card that can be dismissed is shown once, and the first one that this
// installation hears of not at all; one that cannot is shown at every check. Never fails: a failure is no card.
class IAppUpdateCheck {
public:
    virtual ~IAppUpdateCheck() = default;

    virtual Task<std::optional<AnnouncementRecord>> CheckAsync(const ISessionState& session) = 0;
};

class AppUpdateCheck final : public Object, public IAppUpdateCheck {
public:
    AppUpdateCheck(ILogService& log, IApiClient& client, const BackendAddress& address, IUserSettings& settings,
                   const Device& device)
        : log(log), client(client), address(address), settings(settings), device(device) {}

    Task<std::optional<AnnouncementRecord>> CheckAsync(const ISessionState& session) override;

private:
    Task<std::optional<AnnouncementRecord>> Check(std::string clientCode, bool clientFlag);
    Task<> SaveKnownVersionAsync(int version);

    ILogService& log;
    IApiClient& client;
    const BackendAddress& address;
    IUserSettings& settings;
    const Device& device;
};

// Tells the backend that an announcement was shown, followed or closed; only for a signed-in user.
class IUsageReport {
public:
    virtual ~IUsageReport() = default;

    // Never fails.
    virtual Task<> ReportAsync(int cardNumber, std::string eventName) = 0;
};

struct UsageReportRecord {
    int id = 0;
    std::string eventName;
    std::string platform;

    SOMA_JSON(id, eventName, platform)
};

class UsageReportClient final : public Object, public IUsageReport {
public:
    UsageReportClient(IApiClient& client, const BackendAddress& address, IAuthTokenProvider& tokens, ILogService& log)
        : client(client), address(address), tokens(tokens), log(log) {}

    Task<> ReportAsync(int cardNumber, std::string eventName) override;

private:
    IApiClient& client;
    const BackendAddress& address;
    IAuthTokenProvider& tokens;
    ILogService& log;
};

} // namespace soma
