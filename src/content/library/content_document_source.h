#pragma once

#include "backend/api_client.h"
#include "backend/token_store.h"
#include "content/library/content_document.h"

namespace soma {

// The version of the document's form that the program reads.
inline constexpr std::string_view kContentDocumentVersion = "v1";

// Fetches the content document of a language from the backend.
class IContentDocumentSource {
public:
    virtual ~IContentDocumentSource() = default;

    virtual Task<ApiResult<ContentDocument>> FetchAsync(std::string language, std::string version,
                                                        CancellationToken token) = 0;
};

class ContentDocumentDownloader final : public Object, public IContentDocumentSource {
public:
    ContentDocumentDownloader(IApiClient& client, const BackendAddress& address, ILogService& log,
                              IAuthTokenProvider* tokens)
        : client(client), address(address), log(log), tokens(tokens) {}

    // Sends the user's token when there is one to be had, and goes without it otherwise.
    Task<ApiResult<ContentDocument>> FetchAsync(std::string language, std::string version,
                                                CancellationToken token) override;

private:
    Task<std::string> AccessTokenAsync();

    IApiClient& client;
    const BackendAddress& address;
    ILogService& log;
    IAuthTokenProvider* tokens;
};

} // namespace soma
