/*
 * Connects the tab elements of a screen to the navigation and marks the current one. Bind looks up
 * each name of a fixed table under the root, gives the found elements a click handler that picks
 * the view by tab, then leaves the marking to MarkActiveTab and hands the connections to the
 * caller.
 */
#include "ui/tab_bar.h"

#include "engine/ui/element.h"
#include "services/settings/start_content_key.h"

namespace soma {

class HomeView;
class ItemListView;
class ProfileMenuView;
class SearchView;

namespace {

enum class Tab { Home, Items, Content, Search, Profile };

struct TabButton {
    std::string_view name;
    Tab tab;
};

constexpr std::array<TabButton, 5> kTabs{{
    {"tab-home", Tab::Home},
    {"tab-library", Tab::Items},
    {"tab-atlas", Tab::Content},
    {"tab-search", Tab::Search},
    {"tab-profile", Tab::Profile},
}};

} // namespace

ContentLoadingArgs TabBar::ContentTabArgs(std::string key) {
    return {.key = std::move(key), .resetViewAfterLoad = true};
}

Connections TabBar::Bind(ui::Element& root, INavigationService& navigation, std::string_view activeTab,
                         const StartContentKeyStore* startKeys) {
    Connections connections;
    for (const TabButton& button : kTabs) {
        ui::Element* element = root.Find(button.name);
        // A screen may carry only some of the tabs: a missing one is skipped and the rest still
        // bind.
        if (!element)
            continue;
        // Holds the navigation by reference and the store as a bare pointer, so both must outlive
        // the connection.
        connections += element->OnClick([&navigation, tab = button.tab, startKeys] {
            switch (tab) {
            case Tab::Home:
                return navigation.Open<HomeView>();
            case Tab::Items:
                return navigation.Open<ItemListView>();
            case Tab::Content:
                return navigation.Open<ContentLoadingView>(
                    ContentTabArgs(startKeys ? startKeys->GetStartContentKey() : std::string(kDefaultStartKey)));
            case Tab::Search:
                return navigation.Open<SearchView>();
            case Tab::Profile:
                return navigation.Open<ProfileMenuView>();
            }
        });
    }
    MarkActiveTab(root, activeTab);
    return connections;
}

void TabBar::MarkActiveTab(ui::Element& root, std::string_view activeTab) {
    for (ui::Element* tab : root.FindAll({.className = kTabClass})) {
        // Without the check for empty, a tab element that has no name would match an empty
        // activeTab and be marked.
        const bool active = !activeTab.empty() && tab->Name() == activeTab;
        tab->SetClass(kActiveClass, active);
        tab->SetClass(kSelectedClass, active);
    }
}

} // namespace soma
