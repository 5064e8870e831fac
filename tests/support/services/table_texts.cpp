/*
 * Keeps the interface strings of the checkout in one flat map and looks texts up there for the
 * current language, so a test reads the same words as the program.
 */
#include "tests/support/services/table_texts.h"

#include "engine/io/files.h"
#include "tests/support/folders.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace soma {

TableTexts::TableTexts() {
    for (const auto& entry : std::filesystem::directory_iterator(SourceFolder() / "assets/strings/ui"))
        Load(entry.path().stem().string());
}

void TableTexts::Load(std::string_view table) {
    const auto strings =
        nlohmann::json::parse(files::Read(SourceFolder() / fmt::format("assets/strings/ui/{}.json", table)).value());
    // The file nests languages under keys and the map joins the two, so {"ok": {"de": "Gut"}}
    // becomes "de:ok". The table's name is not kept: of two tables with the same key, the one
    // loaded last wins.
    for (const auto& [key, languages] : strings.items())
        for (const auto& [code, text] : languages.items())
            texts[fmt::format("{}:{}", code, key)] = text.get<std::string>();
}

void TableTexts::SetLanguage(std::string_view code) {
    language = code;
    languageChanged.Raise();
}

std::string TableTexts::GetText(std::string_view key, std::string_view /*table*/) {
    const auto found = texts.find(fmt::format("{}:{}", language, key));
    return found == texts.end() ? std::string(key) : found->second;
}

const StringTable& TableTexts::GetTable(std::string_view /*name*/) {
    return empty;
}

} // namespace soma
