// The five tabs that the main screens carry: each opens its screen, and the current one is marked.
#pragma once

#include "engine/core/signal.h"
#include "ui/navigation.h"

namespace soma {

namespace ui {
class Element;
} // namespace ui

class TabBar {
public:
    static constexpr std::string_view kTabClass = "tab";
    static constexpr std::string_view kActiveClass = "active";
    static constexpr std::string_view kSelectedClass = "selected";
    // The content shown when neither the user nor the system chose a language.
    static constexpr std::string_view kDefaultContentLanguage = "en";

    // Binds the tabs found under the root; the content language is the stored one or the system's, possibly empty.
    static Connections Bind(ui::Element& root, INavigationService& navigation, std::string_view activeTab,
                            std::function<std::string()> contentLanguage);
    // An empty name clears the marks of every tab.
    static void MarkActiveTab(ui::Element& root, std::string_view activeTab);
    // What the content tab opens the content-loading screen with.
    static ScreenArgs ContentTabArgs(std::string language);
};

} // namespace soma
