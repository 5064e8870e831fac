/*
 * Asks the backend whether an announcement card is due, and posts usage events about cards. A
 * check sends the app's version, platform, client and device with the highest announcement number
 * stored in the user settings, then compares the number that comes back with the stored one. Here
 * only SaveKnownVersionAsync changes that number. Both clients turn errors into log lines, so a
 * failed call looks to the caller like one with nothing to show.
 */
#include "backend/update_check.h"

#include "backend/api_paths.h"
#include "engine/io/device.h"
#include "engine/text/numbers.h"
#include "services/app_constants.h"

namespace soma {

Task<std::optional<AnnouncementRecord>> AppUpdateCheck::CheckAsync(const ISessionState& session) {
    // The values are taken from the session up front, so the coroutine owns them and does not need
    // the session after it suspends.
    return Check(session.ClientCode(), session.IsActive());
}

Task<std::optional<AnnouncementRecord>> AppUpdateCheck::Check(std::string clientCode, bool clientFlag) {
    try {
        const UpdateCheckRequest request{.platform = std::string(kPlatformName),
                                         .clientCode = clientCode,
                                         .clientFlag = clientFlag,
                                         .appVersion = AppVersionNumber(),
                                         .knownVersion = settings.Values().knownUpdateVersion,
                                         .deviceId = device.Id()};
        log.Info("Checking for announcements: {}, client '{}', {}, version {}, known {}", request.platform,
                 request.clientCode, request.clientFlag, request.appVersion, request.knownVersion);
        const ApiResult<AnnouncementRecord> result = co_await client.SendAsync<AnnouncementRecord>(
            {.verb = "POST", .url = address.BuildUrl(api::kUpdateCheck), .body = ToJson(request)});
        if (!result.IsSuccess()) {
            log.Warning("The announcement check failed: {} ({})", result.error, static_cast<int>(result.kind));
            co_return std::nullopt;
        }
        if (!result.value || text::IsBlank(result.value->id)) {
            log.Info("No announcement is due");
            co_return std::nullopt;
        }
        const std::optional<int> number = text::ParseInt(text::Trim(result.value->id));
        if (!number) {
            log.Warning("The announcement '{}' has no number", result.value->id);
            co_return std::nullopt;
        }
        const int latest = *number;
        // Read again, since the setting may have changed while the request was under way.
        const int known = settings.Values().knownUpdateVersion;
        log.Info("Announcement {}, known {}", latest, known);
        // With 0 stored and a dismissible 7 received, 7 is stored and no card comes. A later 8 is
        // stored and returned, and 8 once more falls through to the last log line.
        if (known == 0 && result.value->dismissible) {
            co_await SaveKnownVersionAsync(latest);
            log.Info("A new installation takes announcement {} as seen", latest);
            co_return std::nullopt;
        }
        // The stored number stays as it is, so this card cannot hide a dismissible one with a
        // lower number.
        if (!result.value->dismissible) {
            log.Info("Announcement {} is shown at every start", latest);
            co_return result.value;
        }
        if (known < latest) {
            // Stored before the card is handed out, so the next check finds both numbers equal.
            co_await SaveKnownVersionAsync(latest);
            log.Info("Announcement {} is shown once", latest);
            co_return result.value;
        }
        log.Info("Announcement {} was shown before", latest);
    } catch (const std::exception& error) {
        log.Error("The announcement check failed: {}", error.what());
    }
    co_return std::nullopt;
}

Task<> AppUpdateCheck::SaveKnownVersionAsync(int version) {
    settings.Set(&UserSettingsData::knownUpdateVersion, version);
    co_await settings.SaveAsync();
}

Task<> UsageReportClient::ReportAsync(int cardNumber, std::string eventName) {
    try {
        // Throws AuthError when nobody is signed in, which the catch below logs; an empty token
        // ends the report before a request is sent.
        const std::string token = co_await tokens.GetAccessTokenAsync();
        if (token.empty()) {
            log.Info("Usage is reported only for a signed-in user");
            co_return;
        }
        const UsageReportRecord record{cardNumber, eventName, std::string(kPlatformName)};
        const ApiResult<AnyReply> result = co_await client.SendAsync<AnyReply>(
            {.verb = "POST", .url = address.BuildUrl(api::kUsageReport), .body = ToJson(record), .accessToken = token});
        if (!result.IsSuccess())
            log.Warning("The usage report failed: {}", result.error);
    } catch (const std::exception& error) {
        log.Warning("The usage report failed: {}", error.what());
    }
}

} // namespace soma
