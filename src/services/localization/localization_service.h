#pragma once

#include "services/localization/locales.h"
#include "services/localization/text_key.h"
#include "services/log/log_service.h"
#include "services/settings/user_settings.h"
#include "services/vocabulary/structure_record.h"

namespace soma {

class Device;
class Preferences;

// Every text that the user reads comes through here.
class ILocalizationService {
public:
    virtual ~ILocalizationService() = default;

    virtual const std::string& CurrentLanguage() const = 0;
    // Also stores it in the settings. A language that we do not have is a warning and changes nothing.
    virtual void SetLanguage(std::string_view code) = 0;

    // Looks in the named text table, then among the screens' strings, then among the names of structures. A key that is
    // found nowhere comes back as it is.
    virtual std::string GetText(std::string_view key, std::string_view table = kUiTable) = 0;
    // A whole string table, valid until the language changes.
    virtual const StringTable& GetTable(std::string_view name) = 0;

    std::vector<std::string> GetTableTexts(std::string_view name);
    const std::string& GetLocalizedName(const TextPair& names) const { return names.In(CurrentLanguage()); }

    Signal<> languageChanged;
};

class LocalizationService final : public ILocalizationService {
public:
    LocalizationService(const IStructureCatalog& structures, IUserSettings& settings, ILogService& log,
                        Locales& locales, const Resources& resources, const Preferences& preferences);

    const std::string& CurrentLanguage() const override { return language; }
    void SetLanguage(std::string_view code) override;
    std::string GetText(std::string_view key, std::string_view table = kUiTable) override;
    const StringTable& GetTable(std::string_view name) override { return locales.Table(name); }

private:
    void FollowSelectedLocale();
    const StringTable& TextTable(std::string_view name);

    const IStructureCatalog& structures;
    IUserSettings& settings;
    ILogService& log;
    Locales& locales;
    const Resources& resources;
    std::string language;
    std::map<std::string, StringTable> textTables;
    Connection following;
};

// Chooses the interface language at the launch: the stored one, or else the system's.
class ILocalizationTables {
public:
    virtual ~ILocalizationTables() = default;

    virtual Task<> InitializeAsync() = 0;
};

class LocalizationInitializer final : public Object, public ILocalizationTables {
public:
    LocalizationInitializer(IUserSettings& settings, ILogService& log, Locales& locales, const Device& device)
        : settings(settings), log(log), locales(locales), device(device) {}

    Task<> InitializeAsync() override;

private:
    IUserSettings& settings;
    ILogService& log;
    Locales& locales;
    const Device& device;
};

// The system's language if the interface has it, and otherwise English.
std::string InterfaceLanguageOf(const Device& device);

} // namespace soma
