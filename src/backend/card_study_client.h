// The client of the backend's card service: the signed-in user's progress on the cards of the card study, the texts
// that the backend speaks for a card, and the study file. Every operation asks for the access token first and fails
// with AuthError when nobody is signed in. Main thread only.
#pragma once

#include "backend/api_client.h"
#include "backend/card_records.h"
#include "backend/token_store.h"
#include "engine/audio/audio_clip.h"
#include "engine/io/resources.h"

#include <memory>

namespace soma {

namespace api {

inline constexpr std::string_view kCardStatus = "/cards/status";
// Followed by the escaped language, and optionally the group.
inline constexpr std::string_view kCardProgress = "/cards/progress?language=";
inline constexpr std::string_view kCardProgressGroup = "&group=";
// Followed by the escaped card id and an action, or the text suffix.
inline constexpr std::string_view kCard = "/cards/";
inline constexpr std::string_view kCardText = "/text";
inline constexpr std::string_view kCardLearned = "learned";
inline constexpr std::string_view kCardNotLearned = "not-learned";
inline constexpr std::string_view kCardSetAside = "set-aside";
// Followed by the clip's name.
inline constexpr std::string_view kCardClips = "/cards/clips/";
inline constexpr std::string_view kCardStudyFile = "/cards/study-file?language=";

} // namespace api

using ClipHandle = std::shared_ptr<const AudioClip>;

// The JSON operations answer with the client's result and never throw for the backend's or the connection's faults;
// only the two downloads observe the cancellation token.
class ICardStudyService {
public:
    virtual ~ICardStudyService() = default;

    virtual Task<ApiResult<CardServiceStatus>> GetStatusAsync(CancellationToken token) = 0;
    // A blank group asks for all.
    virtual Task<ApiResult<CardProgressList>> GetProgressAsync(std::string language, std::string group,
                                                               CancellationToken token) = 0;
    virtual Task<ApiResult<CardProgressReply>> MarkLearnedAsync(StudyCard card, CancellationToken token) = 0;
    virtual Task<ApiResult<CardProgressReply>> MarkNotLearnedAsync(StudyCard card, CancellationToken token) = 0;
    // Sets the card aside.
    virtual Task<ApiResult<CardProgressReply>> SendCardActionAsync(StudyCard card, CancellationToken token) = 0;
    // The rate and the voice may be blank for the backend's defaults.
    virtual Task<ApiResult<CardProgressReply>> SubmitAsync(StudyCard card, std::string text, std::string rate,
                                                           std::string voice, CancellationToken token) = 0;
    // A full address is used as it is, anything else as a path on the backend. Null for a blank address or when the
    // clip cannot be had, which is logged.
    virtual Task<ClipHandle> LoadAudioClipAsync(std::string address, CancellationToken token) = 0;
    // The file is written into the data folder; the value is its path.
    virtual Task<ApiResult<std::string>> DownloadStudyFileAsync(std::string language, CancellationToken token) = 0;
};

class CardStudyClient final : public Object, public ICardStudyService {
public:
    static constexpr Seconds kDownloadTimeout{120};
    static constexpr std::string_view kDownloadFolder = "cards";
    // The texts that a submission sends where the caller leaves them blank.
    static constexpr std::string_view kDefaultVoice = "auto";
    static constexpr std::string_view kClipFormat = "mp3";

    CardStudyClient(IApiClient& client, IAuthTokenProvider& tokens, ILogService& log, const BackendAddress& address,
                    Network& network, const MainLoop& loop, const DataFolder& data)
        : client(client),
          tokens(tokens),
          log(log),
          address(address),
          network(network),
          clock(loop.GetClock()),
          data(data) {}

    Task<ApiResult<CardServiceStatus>> GetStatusAsync(CancellationToken token) override;
    Task<ApiResult<CardProgressList>> GetProgressAsync(std::string language, std::string group,
                                                       CancellationToken token) override;
    Task<ApiResult<CardProgressReply>> MarkLearnedAsync(StudyCard card, CancellationToken token) override;
    Task<ApiResult<CardProgressReply>> MarkNotLearnedAsync(StudyCard card, CancellationToken token) override;
    Task<ApiResult<CardProgressReply>> SendCardActionAsync(StudyCard card, CancellationToken token) override;
    Task<ApiResult<CardProgressReply>> SubmitAsync(StudyCard card, std::string text, std::string rate,
                                                   std::string voice, CancellationToken token) override;
    Task<ClipHandle> LoadAudioClipAsync(std::string address, CancellationToken token) override;
    Task<ApiResult<std::string>> DownloadStudyFileAsync(std::string language, CancellationToken token) override;

    // The second content language in any case gives that language; anything else gives the first.
    static std::string_view NormalizeLanguage(std::string_view code);
    // The address of a clip: a full address as it is, a path on the backend otherwise.
    std::string ClipUrl(std::string_view address) const;
    // "study_ru_20261229-223037.csv"
    static std::string StudyFileName(std::string_view language, UtcTime now);

private:
    Task<ApiResult<CardProgressReply>> SendCardActionAsync(StudyCard card, std::string action);

    IApiClient& client;
    IAuthTokenProvider& tokens;
    ILogService& log;
    const BackendAddress& address;
    Network& network;
    const Clock& clock;
    const DataFolder& data;
};

} // namespace soma
