// The paths of the backend's API.
#pragma once

#include <string_view>

namespace soma::api {

// Each path begins with '/', as BackendAddress::BuildUrl joins it to the base address without
// adding one.
inline constexpr std::string_view kRemoteConfig = "/config";
inline constexpr std::string_view kStoryEvent = "/stories/events";
// Followed by the language, "/" and the version of the form: "/content/ru/v1".
inline constexpr std::string_view kContentDocument = "/content/";
// A page for people, and the form that takes problem reports.
inline constexpr std::string_view kSupportPage = "/support";
inline constexpr std::string_view kSupportReport = "/support/reports";
inline constexpr std::string_view kUpdateCheck = "/updates/check";
inline constexpr std::string_view kUsageReport = "/usage/reports";

inline constexpr std::string_view kRegister = "/auth/register";
inline constexpr std::string_view kRegisterWithCode = "/auth/register/confirm";
inline constexpr std::string_view kRegistrationCode = "/auth/email/registration-code";
inline constexpr std::string_view kResetCode = "/auth/email/reset-code";
inline constexpr std::string_view kVerifyEmail = "/auth/email/verify";
inline constexpr std::string_view kSignOut = "/auth/sign-out";

// Everything under this path answers with tokens.
inline constexpr std::string_view kTokens = "/auth/tokens/";
// ApiClient looks for kTokens in the URL to decide whether to withhold a failed reply's text, so
// an endpoint that answers with tokens has to stay under that path.
inline constexpr std::string_view kBrowserToken = "/auth/tokens/browser";
inline constexpr std::string_view kProviderToken = "/auth/tokens/provider";
// ApiClient recognises this text in a URL and keeps a 401 from it away from the notifier.
inline constexpr std::string_view kEmailSignIn = "/auth/tokens/email";
inline constexpr std::string_view kRefresh = "/auth/tokens/refresh";

// ApiClient does not announce a failed GET whose URL contains this text. kAccountById does not
// contain it, so its failures are treated like those of other paths.
inline constexpr std::string_view kAccountLookup = "/accounts/lookup";
inline constexpr std::string_view kAccountById = "/accounts/by-id";
// Also the beginning of the paths below, so searching a URL for it would match them too.
inline constexpr std::string_view kProfile = "/me";
inline constexpr std::string_view kRegion = "/me/region";
inline constexpr std::string_view kAnalyticsId = "/me/analytics-id";
inline constexpr std::string_view kDevice = "/me/device";
inline constexpr std::string_view kDeviceStatus = "/me/device-status";
inline constexpr std::string_view kAccountData = "/me/data";
inline constexpr std::string_view kAppVersion = "/me/app-version";

} // namespace soma::api
