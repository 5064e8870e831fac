#include "services/settings/persisted_string_set.h"

#include "engine/io/preferences.h"

namespace soma {

PersistedStringSet::PersistedStringSet(Preferences& preferences) : preferences(preferences) {
    items.AddAll(text::SplitTrimmed(preferences.GetString(kPreferenceKey), ','));
}

bool PersistedStringSet::Add(std::string_view item) {
    // Kept as given: an id is compared exactly, as its item names it.
    if (text::IsBlank(item) || !items.Add(std::string(item)))
        return false;
    preferences.SetString(kPreferenceKey, text::Join(items, ","));
    preferences.Save();
    return true;
}

} // namespace soma
