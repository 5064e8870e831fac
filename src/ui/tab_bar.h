// The five tabs that the main screens carry: each opens its screen, and the current one is marked.
#pragma once

#include "engine/core/signal.h"
#include "ui/content_loading_args.h"
#include "ui/navigation.h"

namespace soma {

class StartContentKeyStore;

namespace ui {
class Element;
} // namespace ui

class TabBar {
public:
    static constexpr std::string_view kTabClass = "tab";
    static constexpr std::string_view kActiveClass = "active";
    static constexpr std::string_view kSelectedClass = "selected";
    // Binds the tabs found under the root. The content tab loads the start model that the store gives at the click,
    // or the vocabulary's default start model without a store.
    static Connections Bind(ui::Element& root, INavigationService& navigation, std::string_view activeTab,
                            const StartContentKeyStore* startKeys);
    // An empty name clears the marks of every tab.
    static void MarkActiveTab(ui::Element& root, std::string_view activeTab);
    // What the content tab opens the content-loading screen with: the model under the key, with the view put back to
    // its start.
    static ContentLoadingArgs ContentTabArgs(std::string key);
};

} // namespace soma
