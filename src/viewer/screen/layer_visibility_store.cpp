/*
 * Keeps each record as JSON in the preferences. Save, Load and Delete all build the entry name
 * through EntryName, which normalises the key, so differently written keys for the same layers
 * reach the same entry. Changing the normalisation would therefore cut off entries already stored
 * under the old names.
 */
#include "viewer/screen/layer_visibility_store.h"

#include "engine/io/preferences.h"
#include "engine/text/text.h"
#include "services/log/log_service.h"
#include "services/vocabulary/content_keys.h"

#include <algorithm>

namespace soma {

std::string LayerVisibilityStore::CanonicalizeLayerToken(std::string_view token) {
    if (text::IsBlank(token))
        return {};
    std::string tag = text::ToLower(text::Trim(token));
    if (HasSideSuffix(tag))
        tag = std::string(WithoutSideSuffix(tag));
    // The tag is in lower case by now, as the words are. The first word found wins, so "forearm"
    // becomes "arm"; a token without such a word stays as it is.
    for (const std::string_view word : kRegionWords)
        if (text::Contains(tag, word))
            return std::string(word);
    return tag;
}

// For example, "Forearm+HEAD+arm" gives the tokens arm and head, the second arm being dropped, and
// comes back as "arm+head".
std::string LayerVisibilityStore::NormalizeVisibilityKey(std::string_view key) {
    if (text::IsBlank(key))
        return {};
    std::vector<std::string> tokens;
    for (const std::string& piece : text::Split(key, kKeyJoin)) {
        if (piece.empty())
            continue;
        std::string token = CanonicalizeLayerToken(piece);
        if (text::IsBlank(token))
            continue;
        const bool seen =
            std::ranges::any_of(tokens, [&](const std::string& each) { return text::EqualsIgnoreCase(each, token); });
        if (!seen)
            tokens.push_back(std::move(token));
    }
    // A key made of separators alone, such as "+", ends here and still gets a name of its own.
    if (tokens.empty())
        return text::ToLower(text::Trim(key));
    // Sorting makes the order in which the layers were joined irrelevant.
    std::ranges::stable_sort(tokens, [](const std::string& left, const std::string& right) {
        return text::CompareIgnoreCase(left, right) < 0;
    });
    return text::Join(tokens, std::string(1, kKeyJoin));
}

std::string LayerVisibilityStore::EntryName(std::string_view key) {
    return std::string(kKeyPrefix) + NormalizeVisibilityKey(key);
}

void LayerVisibilityStore::Save(std::string_view key, const LayerVisibilityRecord& record) {
    preferences.SetString(EntryName(key), ToJson(record));
    preferences.Save();
}

std::optional<LayerVisibilityRecord> LayerVisibilityStore::Load(std::string_view key) {
    const std::string name = EntryName(key);
    const std::string stored = preferences.GetString(name);
    if (stored.empty())
        return std::nullopt;
    // A damaged entry stays where it is, for the next save to replace.
    try {
        // Parsing can fail in two ways: by throwing, handled below, or by giving no record, which
        // falls through to the last warning.
        if (std::optional<LayerVisibilityRecord> record = ParseJson<LayerVisibilityRecord>(stored))
            return record;
    } catch (const JsonError& error) {
        log.Warning("The hidden structures kept under '{}' cannot be read, so none are offered: {}", name,
                    error.what());
        return std::nullopt;
    }
    log.Warning("The hidden structures kept under '{}' are no record, so none are offered", name);
    return std::nullopt;
}

void LayerVisibilityStore::Delete(std::string_view key) {
    preferences.DeleteKey(EntryName(key));
    preferences.Save();
}

} // namespace soma
