// A drop-down that chooses a page: the chosen option shows its own panel and hides the others, and under a container
// shows the page named after that panel (its name with "-panel" written "-page"), so that one choice may switch two
// places of a screen, such as a text and its heading. The choice is kept in the preferences under one key, brought
// back at the start and reported as a screen shown and as an option chosen. A stored choice past the panels, or below
// the first, hides every panel and page and reports nothing. It holds the elements weakly. Main thread only; the
// presenter that starts it holds it.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/drop_down.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace soma {

class IEventReporter;
class ILogService;
class Preferences;

class PanelDropDown {
public:
    static constexpr std::string_view kStoredKey = "panels.chosen";
    // In a panel's name, what becomes the name of its page.
    static constexpr std::string_view kPanelMark = "-panel";
    static constexpr std::string_view kPageMark = "-page";
    // Reported for a drop-down that is gone.
    static constexpr std::string_view kFallbackName = "panel-drop-down";

    // The names map an option's text to the name it is reported by; an option missing from them is reported by its
    // own text. The screen gives them, as its options are texts of the interface in the language of the moment.
    PanelDropDown(ILogService* log, IEventReporter* reporter, Preferences& preferences);
    PanelDropDown(const PanelDropDown&) = delete;
    PanelDropDown& operator=(const PanelDropDown&) = delete;

    // Panel i belongs to option i. The stored choice is shown, stored and reported at once, and only then does the
    // drop-down's change choose.
    void Start(ui::DropDown& dropDown, std::vector<ui::Element*> panels, ui::Element* pageContainer);
    void SelectOption(int index);
    void SetReportNames(std::map<std::string, std::string, std::less<>> names) { reportNames = std::move(names); }

    int PanelCount() const { return static_cast<int>(panels.size()); }

private:
    // Shows the container's child of that name alone; an empty name hides them all.
    void ShowPage(std::string_view page);

    ILogService* log;
    IEventReporter* reporter;
    Preferences& preferences;
    Handle<ui::DropDown> dropDown;
    std::vector<Handle<ui::Element>> panels;
    Handle<ui::Element> pageContainer;
    std::map<std::string, std::string, std::less<>> reportNames;
    Connection changeFollowing;
};

} // namespace soma
