/*
 * Keeps the selected interface language and builds string tables for it on demand. A table is read
 * from its folder at the first request and cached by name alone, so the cache holds one language
 * at a time and is emptied at each change.
 */
#include "services/localization/locales.h"

#include "services/vocabulary/content_keys.h"

namespace soma {

bool Locales::Select(std::string_view code) {
    if (std::ranges::find(kInterfaceLanguages, code) == kInterfaceLanguages.end())
        return false;
    // Selecting the current code again returns true but keeps the tables and raises nothing.
    if (std::exchange(selected, code) != code) {
        // Cleared before the signal, so that a listener reading a table gets the new language.
        // References returned by Table end here.
        tables.clear();
        selectedChanged.Raise();
    }
    return true;
}

const StringTable& Locales::Table(std::string_view name) {
    if (const auto loaded = tables.find(name); loaded != tables.end())
        return loaded->second;

    const std::string language = text::TrimOr(selected, kEnglish);
    // The entry exists before any file is read, so a table without files is remembered as empty
    // and not listed again.
    StringTable& table = tables[std::string(name)];
    for (const std::string& file : resources.List(fmt::format("strings/{}", name))) {
        try {
            const auto entries = resources.LoadJson<OrderedMap<std::string, StringTable>>(file);
            for (const auto& [key, translations] : entries.value())
                if (const std::string* translation = translations.Find(language))
                    table.TryAdd(key, *translation);
        } catch (const std::exception& error) {
            LogWarning("The strings of {} are left out: {}", file, error.what());
        }
    }
    return table;
}

} // namespace soma
