// Puts a document's texts into the current language without touching the document. A label's text or an element's
// tooltip written as "#key" is that key of the string tables; any other text is shown as it is. Each element keeps its
// key, so a screen can be put into another language later although its texts are no longer keys. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "services/localization/localization_service.h"

namespace soma {

namespace ui {
class Element;
} // namespace ui

class UiTextLocalizer {
public:
    static constexpr std::string_view kKeyPrefix = "#";

    // Every text of the tree that is a key.
    void LocalizeTree(ui::Element& root, ILocalizationService* localization);

private:
    // The key that the element's text or tooltip was written as, found again on a later change of language.
    std::map<Handle<ui::Element>, std::string> textKeys;
    std::map<Handle<ui::Element>, std::string> tooltipKeys;
};

} // namespace soma
