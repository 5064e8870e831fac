/*
 * Builds the path of a language's content document and has the API client fetch it, with the
 * user's access token when one can be got.
 */
#include "content/library/content_document_source.h"

#include "backend/api_paths.h"
#include "engine/text/url_escape.h"

namespace soma {

Task<ApiResult<ContentDocument>> ContentDocumentDownloader::FetchAsync(std::string language, std::string version,
                                                                       CancellationToken token) {
    token.ThrowIfCancelled();
    // Blank arguments fall back to the defaults; both parts are lowercased before they are escaped
    // into the path.
    const std::string path =
        fmt::format("{}{}/{}", api::kContentDocument, text::EscapeUrlData(TrimLower(text::TrimOr(language, kRussian))),
                    text::EscapeUrlData(TrimLower(text::TrimOr(version, kContentDocumentVersion))));
    std::string accessToken = co_await AccessTokenAsync();
    // The wait for the token can be long, so cancellation is checked again before the request goes
    // out.
    token.ThrowIfCancelled();
    co_return co_await client.SendAsync<ContentDocument>({.url = address.BuildUrl(path),
                                                          .accessToken = std::move(accessToken),
                                                          .background = true,
                                                          .mayBeAbsent = true});
}

Task<std::string> ContentDocumentDownloader::AccessTokenAsync() {
    if (!tokens || !tokens->HasTokens())
        co_return "";
    // A failed token is logged and becomes an empty one, so that FetchAsync still sends its
    // request.
    try {
        co_return co_await tokens->GetAccessTokenAsync();
    } catch (const std::exception& error) {
        log.Warning("The content goes without a token: {}", error.what());
        co_return "";
    }
}

} // namespace soma
