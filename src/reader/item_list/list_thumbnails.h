// Where a list row's thumbnail may come from: the references that a content item names for its pictures, in the order
// in which they are tried, and the load that keeps the first picture that arrives. Main thread only.
#pragma once

#include "content/library/content_document.h"
#include "content/textures/texture_loader.h"
#include "reader/item_list/list_row.h"

#include <span>

namespace soma::list_thumbnails {

// The backend's pictures by id; the texture loader resolves them with the user's token.
inline constexpr std::string_view kImagePrefix = "media:";
inline constexpr char kQueryMark = '?';
inline constexpr std::string_view kQueryStart = "?";
inline constexpr std::string_view kQueryNext = "&";
// A local path may be written from either root of the resources.
inline constexpr std::array<std::string_view, 2> kResourceRoots{"assets/", "resources/"};

// Appends the text unless it is blank or already there, ignoring case.
void AddCandidate(std::vector<std::string>& candidates, std::string_view text);

// The backend thumbnail with its query value: "media:<id>?<value>", or "&<value>" after a query already there. Empty
// for a blank id.
std::string BuildThumbnailUrl(std::string_view id, std::string_view query);
// The backend image reference with the thumbnail query, for one that has no query yet; empty otherwise.
std::string BuildImageQueryUrl(std::string_view reference, std::string_view query);

// A local resource path, with forward slashes and without quotes, a resource root or an extension. A path that climbs
// out of its folder or starts at the root of the file system gives the empty text: it comes from a downloaded document,
// and costs its row the picture.
std::string NormalizeResourcePath(std::string_view path);

// The item's own pictures: its thumbnail, its sized image, its two images as written, and its local image.
std::vector<std::string> BuildThumbnailCandidates(const ContentItem& item);

// The first picture that loads, trying one candidate after the other; null when none does. Cancellation alone ends
// the search with a failure; a loader's other failure ends it with no picture, after a warning. The loader and the
// log are services, which outlive the load.
Task<TexturePointer> LoadFirstTextureAsync(std::vector<std::string> candidates, ITextureLoader* loader,
                                           ILogService* log, CancellationToken token);
// The rows again, in their order, each with the first of its candidates that loads. The rows load at the same time.
Task<std::vector<ListRowData>> LoadThumbnailsAsync(std::vector<ListRowData> rows, ITextureLoader* loader,
                                                   ILogService* log, CancellationToken token);

} // namespace soma::list_thumbnails
