#pragma once

#include "engine/core/signal.h"
#include "engine/io/resources.h"

namespace soma {

using StringTable = OrderedMap<std::string, std::string>;

inline constexpr std::array<std::string_view, 5> kInterfaceLanguages{"ru", "en", "de", "es", "tr"};

// The name of the string table that holds the texts of the screens.
inline constexpr std::string_view kUiTable = "ui";

// The selected interface language and the string tables. A table is the files of the folder strings/<table>/, each of
// which maps keys to their text in every language, so that a text and its translations are reviewed together.
class Locales {
public:
    explicit Locales(const Resources& resources) : resources(resources) {}

    // Empty until one is selected.
    const std::string& Selected() const { return selected; }
    // False, and no change, when the code is not one of kInterfaceLanguages.
    bool Select(std::string_view code);

    // In the selected language, or in English before there is one. Empty for a table that does not exist; a malformed
    // file is logged and left out.
    const StringTable& Table(std::string_view name);

    Signal<> selectedChanged;

private:
    const Resources& resources;
    std::string selected;
    std::map<std::string, StringTable, std::less<>> tables;
};

} // namespace soma
