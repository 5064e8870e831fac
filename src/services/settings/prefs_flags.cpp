/*
 * Stores a seen mark for each announcement under a key built from its id and version, along with
 * one separate number. Marking and checking must use the same index for an item without an id, or
 * the keys differ.
 */
#include "services/settings/prefs_flags.h"

#include "engine/io/preferences.h"
#include "engine/text/numbers.h"

#include <fmt/format.h>

namespace soma {

namespace {

constexpr std::string_view kStoredNumberPreference = "news.lastVersion";

} // namespace

std::string PrefsFlags::BuildSeenKey(const Announcement& item, std::size_t index) {
    // Whole characters are replaced, not bytes. The id "new year!" with version 0 gives
    // "news.seen.new_year__1", and a blank id at index 2 becomes "item3".
    std::u32string id = text::Decode(text::TrimOr(item.id, fmt::format("item{}", index + 1)));
    std::ranges::replace_if(id, [](char32_t c) { return !text::IsLetterOrDigit(c) && c != '-'; }, U'_');
    return fmt::format("news.seen.{}_{}", text::Encode(id), std::max(item.version, 1));
}

bool PrefsFlags::IsItemSeen(const Announcement& item, std::size_t index) const {
    return preferences.GetInt(BuildSeenKey(item, index)) == 1;
}

void PrefsFlags::MarkItemSeen(const Announcement& item, std::size_t index) {
    preferences.SetInt(BuildSeenKey(item, index), 1);
    preferences.Save();
}

bool PrefsFlags::IsFlagSet(std::span<const Announcement> items) const {
    for (std::size_t index = 0; index < items.size(); ++index)
        if (items[index].enabled && !IsItemSeen(items[index], index))
            return true;
    return false;
}

double PrefsFlags::GetStoredNumber() const {
    // The number is kept as text, and text that does not parse reads as 0.
    return text::ParseDouble(preferences.GetString(kStoredNumberPreference)).value_or(0);
}

void PrefsFlags::SetStoredNumber(double number) {
    preferences.SetString(kStoredNumberPreference, fmt::to_string(number));
    preferences.Save();
}

} // namespace soma
