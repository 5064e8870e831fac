/*
 * Declares the content feed client, which reaches the backend through the network directly and
 * sends its requests through one private method.
 */
#pragma once

#include "backend/token_store.h"

namespace soma {

class ContentFeedClient final : public Object, public IContentFeedApi {
public:
    ContentFeedClient(Network& network, const BackendAddress& address, ILogService& log, IAuthTokenProvider& tokens,
                      const Device& device)
        : network(network), address(address), log(log), tokens(tokens), device(device) {}

    Task<ApiResult<RemoteConfigModel>> GetRemoteConfigAsync(RemoteConfigRequest query,
                                                            CancellationToken token) override;
    Task<ApiResult<StatusResponse>> SendStoryEventAsync(StoryEventRecord record, CancellationToken token) override;

private:
    // With the user's access token, if one can be had.
    Task<WebResponse> Send(WebRequest request, CancellationToken token);

    // These are references that the client does not own; they must outlive it and its unfinished
    // tasks, which use them again after a wait.
    Network& network;
    const BackendAddress& address;
    ILogService& log;
    IAuthTokenProvider& tokens;
    const Device& device;
};

} // namespace soma
