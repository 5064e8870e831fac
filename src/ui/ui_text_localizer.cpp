/*
 * Translates the tooltips and then the label texts of an element tree, through keys remembered per
 * element. Each call first drops the entries of elements that are gone, then KeyOf finds or
 * records the key and Tr supplies the text.
 */
#include "ui/ui_text_localizer.h"

#include "engine/text/text.h"
#include "engine/ui/label.h"
#include "ui/texts.h"

namespace soma {
namespace {

// The key that the text was written as, once; after that the key remembered for the element.
const std::string* KeyOf(std::map<Handle<ui::Element>, std::string>& keys, ui::Element& element,
                         std::string_view written) {
    const Handle<ui::Element> handle(element);
    // The remembered key comes before the prefix test, because after the first pass the element
    // shows translated text without the prefix.
    if (const auto found = keys.find(handle); found != keys.end())
        return &found->second;
    if (!written.starts_with(UiTextLocalizer::kKeyPrefix))
        return nullptr;
    // Written "# save ", the key is "save". The returned pointer stays valid as further entries
    // are added, since map nodes do not move.
    return &keys.emplace(handle, std::string(text::Trim(written.substr(UiTextLocalizer::kKeyPrefix.size()))))
                .first->second;
}

} // namespace

void UiTextLocalizer::LocalizeTree(ui::Element& root, ILocalizationService* localization) {
    if (!localization)
        return;
    std::erase_if(textKeys, [](const auto& entry) { return !entry.first; });
    std::erase_if(tooltipKeys, [](const auto& entry) { return !entry.first; });
    root.Visit([&](ui::Element& element) {
        if (const std::string* key = KeyOf(tooltipKeys, element, element.Tooltip()))
            element.SetTooltip(Tr(*localization, TextKey::Made(*key)));
        return true;
    });
    for (ui::Label* label : root.FindAll<ui::Label>())
        if (const std::string* key = KeyOf(textKeys, *label, label->Text()))
            label->SetText(Tr(*localization, TextKey::Made(*key)));
}

} // namespace soma
