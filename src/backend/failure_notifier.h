#pragma once

#include "engine/core/main_loop.h"
#include "services/api_result.h"
#include "services/localization/localization_service.h"

namespace soma {

// Where the user is told of a failed request.
class IRequestNotices {
public:
    virtual ~IRequestNotices() = default;

    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowOfflinePopup() = 0;
};

// Words a failure for the user, preferably as the server did, and does not repeat itself within two seconds.
class FailureNotifier {
public:
    FailureNotifier(const MainLoop& loop, ILogService& log, ILocalizationService& localization,
                    IRequestNotices* notices)
        : clock(loop.GetClock()), log(log), localization(localization), notices(notices) {}

    // The body is the server's answer, or empty when that must not be shown.
    void NotifyFailure(const ApiFailure& failure, std::string_view body);

private:
    std::string BuildUserMessage(const ApiFailure& failure, std::string_view body);
    std::string ExtractServerMessage(std::string_view body);
    // Remembers the notice unless it is a repeat.
    bool IsNewNotice(const std::string& notice);

    const Clock& clock;
    ILogService& log;
    ILocalizationService& localization;
    IRequestNotices* notices;
    std::string lastNoticeText;
    Seconds lastNoticeTime{};
};

} // namespace soma
