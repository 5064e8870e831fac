/*
 * Turns the picture references of a content item into an ordered list of candidates without
 * repeats, and loads pictures from such lists. BuildThumbnailCandidates passes references through
 * the builders or takes them as written; a builder answers one it cannot use with the empty text,
 * which AddCandidate drops. LoadThumbnailsAsync starts one search per row and waits for them
 * together, and a search stops at its first picture.
 */
#include "reader/item_list/list_thumbnails.h"

#include "engine/core/waits.h"
#include "engine/text/text.h"
#include "engine/text/url_escape.h"

namespace soma::list_thumbnails {
namespace {

// "media:7" with "small" gives "media:7?small"; "media:7?a" gives "media:7?a&small". The value is
// trimmed before it is escaped, or its outer spaces would be escaped into the address.
std::string WithQuery(std::string_view address, std::string_view query) {
    const std::string_view joint = text::Contains(address, std::string_view(&kQueryMark, 1)) ? kQueryNext : kQueryStart;
    return fmt::format("{}{}{}", address, joint, text::EscapeUrlData(text::Trim(query)));
}

// Expects forward slashes, so the caller replaces backslashes first. The colon test catches a
// drive such as "C:/x". Whole pieces are compared: "a/../b" climbs, while "a..b/c" does not.
bool ClimbsOrIsRooted(std::string_view path) {
    if (path.starts_with('/') || (path.size() >= 2 && path[1] == ':'))
        return true;
    return std::ranges::any_of(text::Split(path, '/'), [](const std::string& piece) { return piece == ".."; });
}

} // namespace

// The first spelling keeps its place, so the order of the calls is the order of the attempts.
void AddCandidate(std::vector<std::string>& candidates, std::string_view text) {
    if (text::IsBlank(text))
        return;
    if (std::ranges::any_of(candidates, [&](const std::string& held) { return text::EqualsIgnoreCase(held, text); }))
        return;
    candidates.emplace_back(text);
}

std::string BuildThumbnailUrl(std::string_view id, std::string_view query) {
    if (text::IsBlank(id))
        return "";
    const std::string address = fmt::format("{}{}", kImagePrefix, text::Trim(id));
    return text::IsBlank(query) ? address : WithQuery(address, query);
}

std::string BuildImageQueryUrl(std::string_view reference, std::string_view query) {
    if (text::IsBlank(reference) || text::IsBlank(query))
        return "";
    const std::string_view trimmed = text::Trim(reference);
    if (!text::StartsWithIgnoreCase(trimmed, kImagePrefix) || text::Contains(trimmed, std::string_view(&kQueryMark, 1)))
        return "";
    return WithQuery(trimmed, query);
}

// The quoted text "assets\v1.2\heart.png" becomes assets/v1.2/heart.png, loses its root, and ends
// as v1.2/heart.
std::string NormalizeResourcePath(std::string_view path) {
    if (text::IsBlank(path))
        return "";
    std::string normal(text::Trim(text::Replace(path, "\\", "/")));
    const std::size_t first = normal.find_first_not_of("\"'");
    const std::size_t last = normal.find_last_not_of("\"'");
    // A text of nothing but quotes has no first character to keep and becomes empty.
    normal = first == std::string::npos ? "" : normal.substr(first, last - first + 1);
    if (ClimbsOrIsRooted(normal))
        return "";
    for (const std::string_view root : kResourceRoots)
        if (text::StartsWithIgnoreCase(normal, root)) {
            // At most one root is taken off: "assets/resources/x" becomes "resources/x".
            normal.erase(0, root.size());
            break;
        }
    if (text::IsBlank(normal))
        return "";
    // The extension of the file's name only: a dot in a folder's name stays.
    const std::size_t slash = normal.rfind('/');
    const std::size_t dot = normal.rfind('.');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A dot that starts the name or ends it marks no extension, so ".heart" and "heart." stay
    // whole.
    if (dot != std::string::npos && dot > nameStart && dot + 1 < normal.size())
        normal.erase(dot);
    return normal;
}

// With id "7", image "media:7" and query "small", the first two calls both build "media:7?small";
// the second is dropped, and the plain "media:7" follows as the fallback.
std::vector<std::string> BuildThumbnailCandidates(const ContentItem& item) {
    std::vector<std::string> candidates;
    AddCandidate(candidates, BuildThumbnailUrl(item.thumbnailId, item.thumbnailQuery));
    AddCandidate(candidates, BuildImageQueryUrl(item.imageRef, item.thumbnailQuery));
    AddCandidate(candidates, item.imageRef);
    AddCandidate(candidates, item.secondImageRef);
    AddCandidate(candidates, NormalizeResourcePath(item.localImagePath));
    return candidates;
}

Task<TexturePointer> LoadFirstTextureAsync(std::vector<std::string> candidates, ITextureLoader* loader,
                                           ILogService* log, CancellationToken token) {
    try {
        for (const std::string& candidate : candidates) {
            token.ThrowIfCancelled();
            if (text::IsBlank(candidate))
                continue;
            TexturePointer texture = co_await loader->LoadAsync(candidate, token);
            // Checked again after the wait, so a picture that arrives after the cancellation is
            // not handed on.
            token.ThrowIfCancelled();
            if (texture)
                co_return texture;
        }
    } catch (const OperationCancelled&) {
        // Passed on before the general handler, which would turn a cancellation into a row without
        // a picture.
        throw;
    } catch (const std::exception& error) {
        log->Warning("A thumbnail could not be loaded: {}", error.what());
    }
    co_return nullptr;
}

Task<std::vector<ListRowData>> LoadThumbnailsAsync(std::vector<ListRowData> rows, ITextureLoader* loader,
                                                   ILogService* log, CancellationToken token) {
    std::vector<Task<TexturePointer>> loads;
    loads.reserve(rows.size());
    // A row without candidates gets a task too, which keeps loads[index] in step with rows[index]
    // below.
    for (const ListRowData& row : rows)
        loads.push_back(LoadFirstTextureAsync(row.imageCandidates, loader, log, token));
    co_await WhenAll(loads);
    std::vector<ListRowData> loaded;
    loaded.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index)
        loaded.push_back(rows[index].WithThumbnail(loads[index].Result()));
    co_return loaded;
}

} // namespace soma::list_thumbnails
