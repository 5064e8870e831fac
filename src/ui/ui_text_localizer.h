// Puts a document's texts into the current language without touching the document. A text written as "#key" is that
// key; another text is looked up in a table of authored texts. Each element keeps its key, so a screen can be put into
// another language later although its texts are no longer the authored ones. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/io/resources.h"
#include "services/localization/localization_service.h"

namespace soma {

namespace ui {
class Element;
class Label;
} // namespace ui

class UiTextLocalizer {
public:
    static constexpr std::string_view kKeyPrefix = "#";
    // {"entries": [{"key": "...", "text": "..."}, ...]}; of two entries with the same text the later wins.
    static constexpr std::string_view kTablePath = "ui/text_keys.json";

    explicit UiTextLocalizer(const Resources& resources) : resources(resources) {}

    // Every text of the tree that has a key, or is one.
    void LocalizeTree(ui::Element& root, ILocalizationService* localization);

    // The translation, unless it is blank or the key itself; otherwise the fallback.
    static std::string GetLocalizedText(ILocalizationService* localization, std::string_view key,
                                        std::string_view fallback = {});
    // Without a fallback the label's own text is kept when there is no translation.
    static void SetLocalizedText(ui::Label* label, ILocalizationService* localization, std::string_view key,
                                 std::optional<std::string_view> fallback = std::nullopt);

private:
    struct Remembered {
        std::string key;
        std::string fallback;
    };

    void LoadTable();

    const Resources& resources;
    std::optional<std::map<std::string, std::string, std::less<>>> keysByText;
    std::map<Handle<ui::Element>, Remembered> remembered;
    // The keys of tooltips written as "#key", kept so that a change of language finds them again.
    std::map<Handle<ui::Element>, std::string> tooltipKeys;
};

} // namespace soma
