// The cross-section browser's items: the records of the set, the progress of its load, and the keys under which the
// content tool writes them and the program finds them. The tool and the program share this file.
#pragma once

#include "engine/io/json.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soma {

namespace browser_keys {
// The label that every package of the set carries, so that one download fetches them all.
inline constexpr std::string_view kSetLabel = "sections";
// The lines form of the set, one item a line, in a content language: "sections/items_en".
inline constexpr std::string_view kItemsPrefix = "sections/items_";
inline constexpr std::string_view kVersionKey = "sections/version";
// Of cuts of the scanned body: the credit that they carry.
inline constexpr std::string_view kCreditKey = "sections/credit";
// An item's full image is "sections/<region>/<nnn>.png", its preview "sections/previews/<nnn>.png".
inline constexpr std::string_view kImagePrefix = "sections/";
inline constexpr std::string_view kPreviewFolder = "previews/";

// What the cuts of each region show, as variants of its texts: "sections/variants_en".
inline constexpr std::string_view kVariantsPrefix = "sections/variants_";

inline std::string ItemsKey(std::string_view language) {
    return std::string(kItemsPrefix) + std::string(language);
}
inline std::string VariantsKey(std::string_view language) {
    return std::string(kVariantsPrefix) + std::string(language);
}
} // namespace browser_keys

// The regions, head to foot: the category keys of the items.
inline constexpr std::array<std::string_view, 6> kBrowserRegions{"head_neck", "thorax", "abdomen",
                                                                 "pelvis",    "thigh",  "leg_foot"};

// The variants of a region's texts, in this order: what its cuts show of the bones, of the muscles, and of the
// vessels and nerves.
inline constexpr std::array<std::string_view, 3> kBrowserVariants{"bones", "muscles", "vessels"};

// One line of the set file.
struct BrowserItemJson {
    std::int32_t id = 0;
    std::string category;
    std::string text;
    std::string image;
    // The height of the cut above the soles, in millimetres.
    std::int32_t heightMm = 0;
    // How many structures it cuts.
    std::int32_t structures = 0;
    // Its place from the top of the body, 0 … 1.
    float fraction = 0;
    // Its number within its region, from 1.
    std::int32_t regionNumber = 0;
    // Millimetres to a pixel of the full image.
    float mmPerPixel = 0;

    SOMA_JSON(id, category, text, image, heightMm, structures, fraction, regionNumber, mmPerPixel)
};

// One item of the catalogue.
struct BrowserItem {
    std::int32_t Index = 0;
    std::string Category;
    std::string Text;
    // A path relative to the set, passed on to the image services only.
    std::string ImageRef;
    std::int32_t HeightMm = 0;
    std::int32_t Structures = 0;
    float Value = 0;
    std::int32_t RegionNumber = 0;
    float MmPerPixel = 0;

    static BrowserItem From(const BrowserItemJson& json) {
        return {json.id,         json.category, json.text,         json.image,     json.heightMm,
                json.structures, json.fraction, json.regionNumber, json.mmPerPixel};
    }
};

// What a load has done so far.
struct LoadProgress {
    LoadProgress() = default;
    LoadProgress(float fraction, std::int64_t done, std::int64_t total)
        : Fraction(std::max(std::min(fraction, 1.0f), 0.0f)),
          Done(std::max<std::int64_t>(done, 0)),
          Total(std::max<std::int64_t>(total, 0)) {}

    float Fraction = 0;
    std::int64_t Done = 0;
    // 0 when unknown.
    std::int64_t Total = 0;

    bool HasTotal() const { return Total > 0; }
};

// One way of telling what a region's cuts show: its caption is the interface's, the two texts the content's.
struct CategoryVariant {
    std::string Id;
    std::string Caption;
    std::string Detail;
    std::string Note;
};

// The set as the browser shows it: the items with an image, by their index.
struct BrowserCatalog {
    std::string Source;
    std::string Root;
    std::string Title;
    std::vector<BrowserItem> Items;
    // A line about the catalogue: its size, or why it has none.
    std::string Summary;
    // By category key: the variants of its texts, without their captions, in the order of kBrowserVariants.
    std::map<std::string, std::vector<CategoryVariant>, std::less<>> Variants;

    bool HasItems() const { return !Items.empty(); }
};

// Whether an image reference may be looked up: relative, and never climbing out of the set by "..". A reference from
// a downloaded document that fails this names no file.
bool IsSafeImageRef(std::string_view ref);

// The lines form: one JSON object a line, blank lines skipped; keeps the items with a safe image reference, ordered by
// index (equal indices keep their order). Throws JsonError for a line that does not read.
std::vector<BrowserItem> ParseBrowserItemLines(std::string_view text);

// The variants file of a language; a region or entry that does not read is left out. Throws JsonError for a text
// that is no JSON.
std::map<std::string, std::vector<CategoryVariant>, std::less<>> ParseBrowserVariants(std::string_view text);

} // namespace soma
