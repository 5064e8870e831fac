// A row of buttons that works as tabs: each button shows its page and hides the others, the selected button carries
// the selected class, which the theme colours in both themes, and the choice is kept in the preferences under a key
// of the group's own, so that the pages come back as the user left them. A stored index that names no tab, as after
// the number of tabs changed, selects the first. Every selection is reported. It holds the elements weakly. Main
// thread only; the view that binds it holds it.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/element.h"

#include <string>
#include <string_view>
#include <vector>

namespace soma {

class IEventReporter;
class Preferences;

class StoredTabGroup {
public:
    static constexpr std::string_view kSelectedClass = "selected";
    static constexpr std::string_view kKeyPrefix = "tabs.";

    // An empty key is made of the prefix and the name of the element that holds the tabs.
    StoredTabGroup(Preferences& preferences, IEventReporter* reporter, std::string key = {});
    StoredTabGroup(const StoredTabGroup&) = delete;
    StoredTabGroup& operator=(const StoredTabGroup&) = delete;

    // Button i shows page i; the stored tab is selected at once.
    void Bind(const ui::Element& holder, std::vector<ui::Element*> buttons, std::vector<ui::Element*> pages);
    void Select(int index);
    int SelectedIndex() const { return selected; }
    const std::string& Key() const { return key; }
    bool IsSelectedButton(const ui::Element& element) const;

    Signal<int> selectionChanged;

private:
    Preferences& preferences;
    IEventReporter* reporter;
    std::string key;
    std::vector<Handle<ui::Element>> buttons;
    std::vector<Handle<ui::Element>> pages;
    Connections clicks;
    int selected = 0;
};

} // namespace soma
