#include "ui/ui_text_localizer.h"

#include "engine/text/text.h"
#include "engine/ui/label.h"

#include <nlohmann/json.hpp>

namespace soma {

void UiTextLocalizer::LoadTable() {
    keysByText.emplace();
    const std::optional<std::string> text = resources.LoadText(kTablePath);
    if (!text)
        return;
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!document.is_object() || !document.contains("entries") || !document["entries"].is_array())
        return;
    for (const nlohmann::ordered_json& entry : document["entries"]) {
        if (!entry.is_object())
            continue;
        const std::string key = entry.value("key", "");
        const std::string authored = entry.value("text", "");
        if (!text::IsBlank(key) && !text::IsBlank(authored))
            (*keysByText)[authored] = key;
    }
}

void UiTextLocalizer::LocalizeTree(ui::Element& root, ILocalizationService* localization) {
    if (!localization)
        return;
    if (!keysByText)
        LoadTable();
    std::erase_if(remembered, [](const auto& entry) { return !entry.first; });
    std::erase_if(tooltipKeys, [](const auto& entry) { return !entry.first; });
    root.Visit([&](ui::Element& element) {
        const Handle<ui::Element> handle(element);
        auto found = tooltipKeys.find(handle);
        if (found == tooltipKeys.end()) {
            const std::string_view tooltip = element.Tooltip();
            if (!tooltip.starts_with(kKeyPrefix))
                return true;
            found = tooltipKeys.emplace(handle, std::string(text::Trim(tooltip.substr(kKeyPrefix.size())))).first;
        }
        // Without a text of its own a tooltip says nothing, rather than show its key.
        element.SetTooltip(GetLocalizedText(localization, found->second, ""));
        return true;
    });
    for (ui::Label* label : root.FindAll<ui::Label>()) {
        if (text::IsBlank(label->Text()))
            continue;
        auto found = remembered.find(Handle<ui::Element>(label));
        if (found == remembered.end() || text::IsBlank(found->second.key)) {
            Remembered record;
            const std::string_view authored = label->Text();
            if (authored.starts_with(kKeyPrefix)) {
                record.key = std::string(text::Trim(authored.substr(kKeyPrefix.size())));
            } else if (const auto key = keysByText->find(authored); key != keysByText->end()) {
                record = {key->second, std::string(authored)};
            } else {
                continue;
            }
            found = remembered.insert_or_assign(Handle<ui::Element>(label), std::move(record)).first;
        }
        SetLocalizedText(label, localization, found->second.key, found->second.fallback);
    }
}

std::string UiTextLocalizer::GetLocalizedText(ILocalizationService* localization, std::string_view key,
                                              std::string_view fallback) {
    if (localization) {
        std::string text = localization->GetText(key, kUiTable);
        if (!text::IsBlank(text) && text != key)
            return text;
    }
    return std::string(fallback);
}

void UiTextLocalizer::SetLocalizedText(ui::Label* label, ILocalizationService* localization, std::string_view key,
                                       std::optional<std::string_view> fallback) {
    if (!label)
        return;
    const std::string kept = label->Text();
    label->SetText(GetLocalizedText(localization, key, fallback.value_or(kept)));
}

} // namespace soma
