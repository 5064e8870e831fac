/*
 * Talks to the backend's card routes: the JSON calls go through client, while clips and the study
 * file, which are raw bytes, go straight to network. A call that reaches the backend first awaits
 * its access token, so an AuthError thrown there ends it before any request. The three card
 * actions meet in one private overload, which shares the card's fields and path with SubmitAsync.
 * No call changes a member.
 */
#include "backend/card_study_client.h"

#include "engine/core/waits.h"
#include "engine/io/files.h"
#include "engine/text/dates.h"
#include "engine/text/text.h"
#include "engine/text/url_escape.h"
#include "services/vocabulary/content_keys.h"

#include <nlohmann/json.hpp>

namespace soma {
namespace {

// Speech settings that the screen does not offer: pitch and volume as shares of their ranges, the pause between words
// in seconds, and whether silence is cut from the ends.
constexpr double kPitch = 0.5;
constexpr double kVolume = 0.75;
constexpr double kWordGap = 0.0;
constexpr bool kTrimSilence = true;

// Each inner pair becomes a member, because nlohmann::json reads a list of pairs that start with a
// string as an object. The callers add their own members to the result.
Json CardBody(const StudyCard& card) {
    return {{"language", card.language}, {"variant", card.variant}, {"entryKey", card.entryKey}, {"text", card.text}};
}

// Card id 42 gives "/cards/42" without a trailing slash, so the callers add what follows. The id
// is escaped so that its reserved characters stay inside one path segment.
std::string CardPath(const StudyCard& card) {
    return std::string(api::kCard) + text::EscapeUrlData(card.id);
}

bool HasScheme(std::string_view address) {
    return text::StartsWithIgnoreCase(address, "http://") || text::StartsWithIgnoreCase(address, "https://");
}

} // namespace

// The result views kContentLanguages and not the argument, so it stays valid after the caller's
// string is gone. Empty and unknown codes give the first language.
std::string_view CardStudyClient::NormalizeLanguage(std::string_view code) {
    return text::EqualsIgnoreCase(code, kContentLanguages[1]) ? kContentLanguages[1] : kContentLanguages[0];
}

std::string CardStudyClient::ClipUrl(std::string_view clipAddress) const {
    if (HasScheme(clipAddress))
        return std::string(clipAddress);
    // A path without a leading slash gets one: "a.mp3" becomes "/a.mp3", and "/cards/clips/a.mp3"
    // stays as it is.
    return address.BuildUrl(clipAddress.starts_with('/') ? std::string(clipAddress) : fmt::format("/{}", clipAddress));
}

std::string CardStudyClient::StudyFileName(std::string_view language, UtcTime now) {
    return fmt::format("study_{}_{}.csv", language, FormatUtc(now, "%Y%m%d-%H%M%S"));
}

Task<ApiResult<CardServiceStatus>> CardStudyClient::GetStatusAsync(CancellationToken) {
    std::string token = co_await tokens.GetAccessTokenAsync();
    co_return co_await client.SendAsync<CardServiceStatus>(
        {.url = address.BuildUrl(api::kCardStatus), .accessToken = std::move(token)});
}

Task<ApiResult<CardProgressList>> CardStudyClient::GetProgressAsync(std::string language, std::string group,
                                                                    CancellationToken) {
    std::string token = co_await tokens.GetAccessTokenAsync();
    // Language ru with a blank group gives "/cards/progress?language=ru"; a group adds "&group="
    // and its escaped text. The language goes out as given, without NormalizeLanguage.
    std::string path = std::string(api::kCardProgress) + text::EscapeUrlForm(language);
    if (!text::IsBlank(group))
        path.append(api::kCardProgressGroup).append(text::EscapeUrlForm(group));
    co_return co_await client.SendAsync<CardProgressList>(
        {.url = address.BuildUrl(path), .accessToken = std::move(token)});
}

Task<ApiResult<CardProgressReply>> CardStudyClient::MarkLearnedAsync(StudyCard card, CancellationToken) {
    // The string as second argument selects the private overload; a CancellationToken there would
    // select the public one, which sets the card aside.
    return SendCardActionAsync(std::move(card), std::string(api::kCardLearned));
}

Task<ApiResult<CardProgressReply>> CardStudyClient::MarkNotLearnedAsync(StudyCard card, CancellationToken) {
    return SendCardActionAsync(std::move(card), std::string(api::kCardNotLearned));
}

Task<ApiResult<CardProgressReply>> CardStudyClient::SendCardActionAsync(StudyCard card, CancellationToken) {
    return SendCardActionAsync(std::move(card), std::string(api::kCardSetAside));
}

// The parameters are taken by value because the coroutine reads them after its first suspension,
// when references to the caller's objects could dangle.
Task<ApiResult<CardProgressReply>> CardStudyClient::SendCardActionAsync(StudyCard card, std::string action) {
    std::string token = co_await tokens.GetAccessTokenAsync();
    Json body = CardBody(card);
    // No further text goes with an action.
    body["extra"] = nullptr;
    // The action constants have no slash of their own, unlike kCardText, so it is added here:
    // "/cards/42/learned".
    co_return co_await client.SendAsync<CardProgressReply>({.verb = "POST",
                                                            .url = address.BuildUrl(CardPath(card) + "/" + action),
                                                            .body = WriteJsonTree(body),
                                                            .accessToken = std::move(token)});
}

Task<ApiResult<CardProgressReply>> CardStudyClient::SubmitAsync(StudyCard card, std::string input, std::string rate,
                                                                std::string voice, CancellationToken) {
    std::string token = co_await tokens.GetAccessTokenAsync();
    Json body = CardBody(card);
    body["input"] = input;
    // A blank rate goes out as JSON null and a blank voice as kDefaultVoice; otherwise both are
    // trimmed, while the input is sent untouched.
    body["rate"] = text::IsBlank(rate) ? Json(nullptr) : Json(std::string(text::Trim(rate)));
    body["voice"] = std::string(text::IsBlank(voice) ? kDefaultVoice : text::Trim(voice));
    body["format"] = kClipFormat;
    body["slow"] = false;
    body["options"] = {{"pitch", kPitch}, {"volume", kVolume}, {"wordGap", kWordGap}, {"trimSilence", kTrimSilence}};
    co_return co_await client.SendAsync<CardProgressReply>(
        {.verb = "POST",
         .url = address.BuildUrl(CardPath(card) + std::string(api::kCardText)),
         .body = WriteJsonTree(body),
         .accessToken = std::move(token)});
}

Task<ClipHandle> CardStudyClient::LoadAudioClipAsync(std::string clipAddress, CancellationToken cancel) {
    // A blank address ends here with null, before a token is asked for, so it needs nobody signed
    // in.
    if (text::IsBlank(clipAddress))
        co_return nullptr;
    const std::string token = co_await tokens.GetAccessTokenAsync();
    WebRequest request{.url = ClipUrl(clipAddress)};
    // Only the backend's own origin sees the token; the network keeps it from the hosts of redirects too.
    address.Authorize(request, token);
    const WebResponse response = co_await network.Send(std::move(request), cancel);
    if (!response.Succeeded()) {
        log.Warning("A card's clip did not arrive ({}): {}", response.status, response.error);
        co_return nullptr;
    }
    try {
        // Decoding runs on a worker, which gets its own copy of the bytes in the closure. Only
        // std::runtime_error becomes a logged null; other exceptions reach the caller.
        co_return co_await RunOnWorker(
            [bytes = response.body] { return std::make_shared<const AudioClip>(DecodeAudio(bytes)); });
    } catch (const std::runtime_error& error) {
        log.Warning("A card's clip could not be read: {}", error.what());
        co_return nullptr;
    }
}

Task<ApiResult<std::string>> CardStudyClient::DownloadStudyFileAsync(std::string language, CancellationToken cancel) {
    const std::string token = co_await tokens.GetAccessTokenAsync();
    // The normalised code serves both the query and the file name, so an unknown language
    // downloads and names the first content language.
    const std::string_view code = NormalizeLanguage(language);
    WebRequest request{.url = address.BuildUrl(std::string(api::kCardStudyFile) + text::EscapeUrlForm(code)),
                       .timeout = kDownloadTimeout};
    address.Authorize(request, token);
    const WebResponse response = co_await network.Send(std::move(request), cancel);
    if (response.Succeeded()) {
        if (response.body.empty())
            co_return ApiFailure{"The study file is empty", response.status, ApiErrorKind::InvalidResponse};
        const std::filesystem::path folder = data.path / kDownloadFolder;
        const std::filesystem::path file = folder / StudyFileName(code, clock.UtcNow());
        std::filesystem::create_directories(folder);
        files::Replace(file, response.body);
        co_return ApiResult<std::string>(file.string(), response.status);
    }
    std::string error = response.error;
    if (!text::IsBlank(response.body))
        error = fmt::format("{}: {}", error, response.body);
    log.Warning("The study file did not arrive ({}): {}", response.status, error);
    // Only ProtocolError becomes HttpStatus and everything else Network, the kind for which
    // FailureNotifier shows the offline popup.
    co_return ApiFailure{std::move(error), response.status,
                         response.result == WebResult::ProtocolError ? ApiErrorKind::HttpStatus
                                                                     : ApiErrorKind::Network};
}

} // namespace soma
