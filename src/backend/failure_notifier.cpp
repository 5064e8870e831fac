/*
 * Turns a failed request into at most one notice for the user: the offline popup for network
 * failures, otherwise a message. BuildUserMessage picks the wording, preferably from the server's
 * answer, and IsNewNotice then drops repeats by comparing with the last notice, the only state
 * that changes. An empty wording means that nothing is shown.
 */
#include "backend/failure_notifier.h"

#include <nlohmann/json.hpp>

namespace soma {

namespace {

constexpr Seconds kDuplicateNoticeWindow = 2s;
constexpr std::size_t kDisplayLimit = 180;

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [text](std::string_view word) { return text::ContainsIgnoreCase(text, word); });
}

// That a session has run out is for the account screens to handle.
bool IsSuppressedServerText(std::string_view text) {
    // Both groups must match, in any case: "Token expired" is suppressed, "Invalid email" is not.
    return ContainsAny(text, {"token", "session", "jwt"}) && ContainsAny(text, {"expired", "invalid", "revoked"});
}

TextKey BuiltInTextKey(const ApiFailure& failure) {
    // The kind goes before the status, since an unreadable answer can carry a success status such
    // as 200.
    if (failure.kind == ApiErrorKind::InvalidResponse)
        return "error.invalidResponse"_text;
    switch (failure.statusCode) {
    case 400:
        return "error.badRequest"_text;
    case 401:
        return "error.signInNeeded"_text;
    case 403:
        return "error.forbidden"_text;
    case 404:
        return "error.notFound"_text;
    default:
        return failure.statusCode >= 500 ? "error.server"_text : "error.general"_text;
    }
}

std::string TextOf(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.is_null() ? "" : WriteJsonTree(value);
}

} // namespace

void FailureNotifier::NotifyFailure(const ApiFailure& failure, std::string_view body) {
    if (!notices)
        return;
    // The blank check stands before IsNewNotice, so a suppressed message does not overwrite the
    // last notice.
    if (failure.kind == ApiErrorKind::Network) {
        if (IsNewNotice("offline"))
            notices->ShowOfflinePopup();
    } else if (const std::string message = BuildUserMessage(failure, body);
               !text::IsBlank(message) && IsNewNotice(message)) {
        notices->ShowMessage(message);
    }
}

std::string FailureNotifier::BuildUserMessage(const ApiFailure& failure, std::string_view body) {
    const std::string server = ExtractServerMessage(text::Trim(body));
    if (IsSuppressedServerText(server) || IsSuppressedServerText(failure.error))
        return {};
    if (text::ContainsIgnoreCase(server, "already exists"))
        return localization.GetText("error.accountExists"_text);
    return text::IsBlank(server) ? localization.GetText(BuiltInTextKey(failure)) : server;
}

std::string FailureNotifier::ExtractServerMessage(std::string_view body) {
    if (body.empty())
        return {};
    try {
        const Json document = ParseJsonTree(body);
        // The first of "errors" wins, then "message", then "error": {"message": "", "error": "No"}
        // gives "No". Valid JSON that is no object makes value() throw, and the body is then shown
        // as plain text.
        if (const Json errors = document.value("errors", Json()); errors.is_array() && !errors.empty())
            return TextOf(errors.front());
        for (const char* member : {"message", "error"})
            if (std::string message = TextOf(document.value(member, Json())); !text::IsBlank(message))
                return message;
    } catch (const std::exception& error) {
        log.Warning("The server's error is not a JSON object: {}", error.what());
    }
    const std::string_view shown = text::Left(body, kDisplayLimit);
    return shown == body ? std::string(body) : fmt::format("{}…", text::Trim(shown));
}

bool FailureNotifier::IsNewNotice(const std::string& notice) {
    // A repeat does not renew the time: after a notice at 0 s, the same one is dropped at 1.5 s
    // and shown at 2 s. Only the last notice counts, so A, B, A all show.
    if (notice == lastNoticeText && clock.Now() - lastNoticeTime < kDuplicateNoticeWindow)
        return false;
    lastNoticeText = notice;
    lastNoticeTime = clock.Now();
    return true;
}

} // namespace soma
