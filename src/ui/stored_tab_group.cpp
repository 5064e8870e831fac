/*
 * Keeps a row of buttons, their pages and a stored index in step. Clicks and the restoring of the
 * stored tab in Bind both go through Select, which corrects the index, reports, saves, updates the
 * elements and then tells listeners.
 */
#include "ui/stored_tab_group.h"

#include "engine/io/preferences.h"
#include "services/analytics/event_reporter.h"

#include <fmt/format.h>

namespace soma {

StoredTabGroup::StoredTabGroup(Preferences& preferences, IEventReporter* reporter, std::string key)
    : preferences(preferences), reporter(reporter), key(std::move(key)) {}

void StoredTabGroup::Bind(const ui::Element& holder, std::vector<ui::Element*> buttonElements,
                          std::vector<ui::Element*> pageElements) {
    // A holder named "shop" gives "tabs.shop". The key is made once, so a later Bind to another
    // holder keeps it.
    if (key.empty())
        key = fmt::format("{}{}", kKeyPrefix, holder.Name());
    clicks.Clear();
    buttons.assign(buttonElements.begin(), buttonElements.end());
    pages.assign(pageElements.begin(), pageElements.end());
    for (std::size_t index = 0; index < buttons.size(); ++index)
        if (ui::Element* button = buttons[index].Get())
            clicks += button->OnClick([this, index] { Select(static_cast<int>(index)); });
    // This raises selectionChanged too, so a listener that needs the first selection must connect
    // before Bind.
    Select(preferences.GetInt(key, 0));
}

void StoredTabGroup::Select(int index) {
    if (buttons.empty())
        return;
    // A negative index is as far out of range as one beyond the last tab.
    if (index < 0 || index >= static_cast<int>(buttons.size()))
        index = 0;
    selected = index;
    if (reporter)
        if (const ui::Element* button = buttons[static_cast<std::size_t>(index)].Get())
            reporter->ReportTabSelected(button->Name());
    preferences.SetInt(key, index);
    preferences.Save();
    for (std::size_t each = 0; each < pages.size(); ++each)
        if (ui::Element* page = pages[each].Get())
            page->SetDisplayed(static_cast<int>(each) == index);
    for (std::size_t each = 0; each < buttons.size(); ++each)
        if (ui::Element* button = buttons[each].Get())
            button->SetClass(kSelectedClass, static_cast<int>(each) == index);
    // Raised last, so listeners find the pages and classes already switched.
    selectionChanged.Raise(index);
}

bool StoredTabGroup::IsSelectedButton(const ui::Element& element) const {
    return !buttons.empty() && buttons[static_cast<std::size_t>(selected)].Get() == &element;
}

} // namespace soma
