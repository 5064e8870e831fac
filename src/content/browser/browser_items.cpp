/*
 * Reads the browser's downloaded texts into items and region variants, and decides which image
 * references are accepted. Items that fail that check are dropped while parsing, before the sort.
 */
#include "content/browser/browser_items.h"

#include "engine/text/text.h"

#include <nlohmann/json.hpp>

#include <ranges>

namespace soma {

bool IsSafeImageRef(std::string_view ref) {
    // The colon test turns away drive letters and schemes, the first-character tests rooted paths.
    if (text::IsBlank(ref) || ref.front() == '/' || ref.front() == '\\' || ref.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= ref.size()) {
        // Each segment is compared whole: "a/../b" yields "a", then ".." and is refused, while
        // "a..b" passes. The minimum with the size ends the last segment at the end of the text.
        const std::size_t end = std::min(ref.find_first_of("/\\", start), ref.size());
        if (ref.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::vector<BrowserItem> ParseBrowserItemLines(std::string_view text) {
    std::vector<BrowserItem> items;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Steps over one character, so "\r\n" leaves an empty line between the two, which the
        // blank test skips.
        start = end + 1;
        if (text::IsBlank(line))
            continue;
        const std::optional<BrowserItemJson> json = ParseJson<BrowserItemJson>(line);
        if (json && IsSafeImageRef(json->image))
            items.push_back(BrowserItem::From(*json));
    }
    std::ranges::stable_sort(items, {}, &BrowserItem::Index);
    return items;
}

namespace {

struct VariantJson {
    std::string id;
    std::string detail;
    std::string note;

    SOMA_JSON(id, detail, note)
};

} // namespace

std::map<std::string, std::vector<CategoryVariant>, std::less<>> ParseBrowserVariants(std::string_view text) {
    std::map<std::string, std::vector<CategoryVariant>, std::less<>> variants;
    const Json tree = ParseJsonTree(text);
    if (!tree.is_object())
        return variants;
    for (const auto& [region, entries] : tree.items()) {
        if (!entries.is_array())
            continue;
        // The region gets its entry here, even if no variant in it turns out usable.
        std::vector<CategoryVariant>& list = variants[region];
        // The empty callback lets unreadable entries pass without a log line; the caption stays
        // empty.
        for (const VariantJson& entry : ReadJsonEach<VariantJson>(entries, [](const std::string&) {}))
            if (!text::IsBlank(entry.id))
                list.push_back({entry.id, "", entry.detail, entry.note});
    }
    return variants;
}

} // namespace soma
