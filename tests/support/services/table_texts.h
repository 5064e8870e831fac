// Texts by language and key, from the program's string tables or the test's own; a missing text comes back as its
// key, as the program's service does.
#pragma once

#include "services/localization/localization_service.h"

#include <map>
#include <string>
#include <string_view>

namespace soma {

class TableTexts final : public ILocalizationService {
public:
    // With the texts of every table of assets/strings/ui, in every language, as the program has them.
    TableTexts();

    // Adds the texts of the table assets/strings/ui/<name>.json, in every language.
    void Load(std::string_view table);

    const std::string& CurrentLanguage() const override { return language; }
    void SetLanguage(std::string_view code) override;
    std::string GetText(std::string_view key, std::string_view table) override;
    const StringTable& GetTable(std::string_view name) override;

    std::string language = "en";
    // Under "language:key".
    std::map<std::string, std::string> texts;

private:
    StringTable empty;
};

} // namespace soma
