// The content document: the catalogue of lessons, articles and other items in one language, as the backend serves it
// and as it is cached.
#pragma once

#include "content/catalogues/pose_table.h"

namespace soma {

struct ContentItem {
    int number = 0; // The sort and label number when there is no order.
    std::string id;
    std::string categoryKey; // Blank: found from the id.
    std::optional<int> order;
    std::optional<bool> enabled;
    std::string thumbnailQuery;
    std::string kind;
    // Patterns of the names of the structures that the item shows.
    std::vector<std::string> partPatterns;
    std::vector<std::string> tags;
    std::string title;
    std::string subtitle;
    std::string imageRef;
    std::string localImagePath;
    std::string secondImageRef;
    std::string thumbnailId;
    std::string body;     // Marked-up text.
    std::string audioRef; // Not blank when the item is narrated.

    bool IsEnabled() const { return enabled.value_or(true); }

    SOMA_JSON(number, id, categoryKey, order, enabled, thumbnailQuery, kind, partPatterns, tags, title, subtitle,
              imageRef, localImagePath, secondImageRef, thumbnailId, body, audioRef)
};

struct DocumentCategory {
    std::string key;
    std::string subtitle;
    std::string title;
    int order = 0; // 0 for none.
    std::optional<bool> enabled;

    SOMA_JSON(key, subtitle, title, order, enabled)
};

struct ContentDocument {
    std::string version;
    // When it was published; kept as it is.
    std::optional<std::string> published;
    std::string language;
    std::vector<DocumentCategory> categories;
    std::optional<std::vector<ContentItem>> items;
    std::optional<PoseTableFile> poses;

    SOMA_JSON(version, published, language, categories, items, poses)
};

// The items that ship with the program for a language: the resource "<prefix><language>.json".
inline constexpr std::string_view kBuiltInItemsPrefix = "content/items_";

struct BuiltInItemsFile {
    std::optional<std::vector<ContentItem>> items;

    SOMA_JSON(items)
};

} // namespace soma
