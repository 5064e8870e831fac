/*
 * Finds texts for the user and keeps the current language in step with Locales. A change runs one
 * way: SetLanguage or the launch's initializer selects a code in Locales, whose selectedChanged
 * leads to FollowSelectedLocale, which stores the code and raises languageChanged. Lookups read
 * two kinds of table: the interface tables owned by Locales, and the text tables that are loaded
 * and cached here.
 */
#include "services/localization/localization_service.h"

#include "engine/io/device.h"
#include "engine/io/preferences.h"

namespace soma {

namespace {

struct TextTableEntry {
    std::string key;
    std::string value;

    SOMA_JSON(key, value)
};

struct TextTableDocument {
    std::vector<TextTableEntry> entries;

    SOMA_JSON(entries)
};

// The name "intro" in "de" gives texts/intro_de.json.
std::string TextTablePath(std::string_view name, std::string_view language) {
    return fmt::format("texts/{}_{}.json", name, language);
}

// Empty for a table that is missing or malformed.
StringTable LoadTextTable(const Resources& resources, const std::string& path) {
    StringTable table;
    try {
        // Entries with a blank key or value are dropped, so that GetText does not find them here
        // and goes on to its next source.
        for (const TextTableEntry& entry :
             resources.LoadJson<TextTableDocument>(path).value_or(TextTableDocument()).entries)
            if (!text::IsBlank(entry.key) && !text::IsBlank(entry.value))
                table.TryAdd(entry.key, entry.value);
    } catch (const std::exception& error) {
        LogWarning("The texts of {} are left out: {}", path, error.what());
    }
    return table;
}

} // namespace

std::vector<std::string> ILocalizationService::GetTableTexts(std::string_view name) {
    std::vector<std::string> texts;
    // The texts are copied in the table's order, so the result outlives a language change, unlike
    // the table itself.
    for (const auto& entry : GetTable(name))
        texts.push_back(entry.second);
    return texts;
}

LocalizationService::LocalizationService(const IStructureCatalog& structures, IUserSettings& settings, ILogService& log,
                                         Locales& locales, const Resources& resources, const Preferences& preferences)
    : structures(structures), settings(settings), log(log), locales(locales), resources(resources) {
    // English until one is chosen, as the interface tables are: a program that never runs the launch's choice (the
    // viewer on its own) reads names and sentences in the language of its texts.
    const std::string candidates[] = {preferences.GetString(kLanguagePreference), settings.Values().contentLanguage,
                                      locales.Selected(), std::string(kEnglish)};
    // The first chosen candidate wins: the saved preference, then the settings, then Locales. The
    // dereference relies on IsLanguageChosen accepting kEnglish, the last candidate. Nothing is
    // selected in Locales here.
    language = *std::ranges::find_if(candidates, IsLanguageChosen);
    following = locales.selectedChanged.Connect([this] { FollowSelectedLocale(); });
}

void LocalizationService::SetLanguage(std::string_view code) {
    const std::string lower = text::ToLower(code);
    // Nothing is stored here on success, since FollowSelectedLocale does that when Locales reports
    // the change. A refused code leaves the language and the settings as they were.
    if (lower != language && !locales.Select(lower))
        log.Warning("The interface has no language '{}'", lower);
}

std::string LocalizationService::GetText(std::string_view key, std::string_view table) {
    const std::string name(key);
    // The default table name is not blank either, so a call with the key alone also tries the text
    // table of that name before the interface strings.
    if (!text::IsBlank(table))
        if (const std::string* found = TextTable(text::Trim(table)).Find(name))
            return *found;
    // A blank translation counts as missing, and the search goes on to the structures.
    if (const std::string* found = locales.Table(kUiTable).Find(name); found && !text::IsBlank(*found))
        return *found;
    if (const StructureRecord* record = structures.Find(key); record && !text::IsBlank(GetLocalizedName(record->names)))
        return GetLocalizedName(record->names);
    return name;
}

void LocalizationService::FollowSelectedLocale() {
    // The exchange stores the new code and returns the old one: going from "en" to "de" compares
    // "en" with "de" and saves, while a code that was already ours is not saved again.
    if (std::exchange(language, locales.Selected()) != locales.Selected()) {
        settings.Set(&UserSettingsData::contentLanguage, language);
        settings.SaveAsync();
        log.Info("The language is now {}", language);
    }
    // Raised even when the code was already ours, as a stored one is before the launch selects it: until then the
    // tables were the English ones, and whatever was read from them must be read again.
    languageChanged.Raise();
}

const StringTable& LocalizationService::TextTable(std::string_view name) {
    // The language is part of the cache key, so these tables need no clearing when it changes.
    const std::string path = TextTablePath(name, text::TrimOr(TrimLower(language), kEnglish));
    const auto [entry, isNew] = textTables.try_emplace(path);
    // If the language has no file, the English one is loaded but stays under the requested
    // language's path. The fallback is thus decided once per name and language, and a failed load
    // is remembered as an empty table.
    if (isNew)
        entry->second = LoadTextTable(resources, resources.Locate(path) ? path : TextTablePath(name, kEnglish));
    return entry->second;
}

Task<> LocalizationInitializer::InitializeAsync() {
    std::string code = settings.Values().contentLanguage;
    log.Info("The stored language is '{}', the system's '{}'", code, device.Language());
    // Only a missing choice is filled in from the system and saved; a stored code is used as it
    // is, even if Select then refuses it.
    if (!IsLanguageChosen(code)) {
        code = InterfaceLanguageOf(device);
        settings.Set(&UserSettingsData::contentLanguage, code);
        co_await settings.SaveAsync();
    }
    // Select comes before Table, which would otherwise load the texts of the previous selection,
    // or English if there was none.
    if (!locales.Select(code))
        log.Warning("The interface has no language '{}'", code);
    else if (locales.Table(kUiTable).empty())
        log.Warning("There are no interface texts in '{}'", code);
    else
        log.Info("The interface is in '{}'", code);
}

std::string InterfaceLanguageOf(const Device& device) {
    // The match is exact: "de" is found, while "de-DE" would give English.
    const auto found = std::ranges::find(kInterfaceLanguages, device.Language());
    return std::string(found != kInterfaceLanguages.end() ? *found : kEnglish);
}

} // namespace soma
