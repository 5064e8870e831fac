#pragma once

#include "engine/core/task.h"
#include "services/api_result.h"
#include "services/remote_config/remote_config_model.h"

namespace soma {

// The client trims these, and fills blank ones with the defaults of this build and device.
struct RemoteConfigRequest {
    std::string language;
    std::string platform;
    std::string region;
    std::string appVersion;
    std::string deviceId;

    static RemoteConfigRequest Create(std::string_view language, std::string_view region) {
        return {.language = std::string(language), .region = text::ToUpper(region)};
    }
};

struct StoryEventRecord {
    std::string storyId;
    int version = 1;
    std::string deviceId;
    std::string platform;
    std::string appVersion;
    std::string eventKind;

    SOMA_JSON(storyId, version, deviceId, platform, appVersion, eventKind)
};

struct StatusResponse {
    bool ok = false;
    std::string message;

    SOMA_JSON(ok, message)
};

// Short requests that are never retried and never shown to the user. They throw only when cancelled.
class IContentFeedApi {
public:
    virtual ~IContentFeedApi() = default;

    virtual Task<ApiResult<RemoteConfigModel>> GetRemoteConfigAsync(RemoteConfigRequest query,
                                                                    CancellationToken token) = 0;
    virtual Task<ApiResult<StatusResponse>> SendStoryEventAsync(StoryEventRecord record, CancellationToken token) = 0;
};

} // namespace soma
