// A drop-down whose choices are texts of the interface, written again in the new language whenever it changes, and a
// drop-down that shows one group of panels per choice: each choice owns up to two elements, shown only while it is
// chosen. The choice is kept in the user's settings, brought back at the start (a stored choice past the last one
// chooses the last), and every choice is reported as a screen. Both hold the elements weakly. Main thread only; the
// view that binds them holds them.
#pragma once

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/drop_down.h"
#include "ui/texts.h"

#include <vector>

namespace soma {

class IEventReporter;
class ILogService;
class IUserSettings;
class ILocalizationService;

class LocalizedDropDownOptions {
public:
    LocalizedDropDownOptions(ILocalizationService* localization, std::vector<TextKey> titles);
    LocalizedDropDownOptions(const LocalizedDropDownOptions&) = delete;
    LocalizedDropDownOptions& operator=(const LocalizedDropDownOptions&) = delete;

    // Fills the drop-down and follows the language until Disable.
    void Enable(ui::DropDown& dropDown);
    void Disable();
    // Writes the choices in the current language; the chosen one stays chosen.
    void Refresh();

    const std::vector<TextKey>& Titles() const { return titles; }
    ui::DropDown* DropDown() const { return dropDown.Get(); }

private:
    ILocalizationService* localization;
    std::vector<TextKey> titles;
    Handle<ui::DropDown> dropDown;
    Connection languageFollowing;
};

struct OptionPanels {
    TextKey title;
    ui::Element* first = nullptr;
    ui::Element* second = nullptr;
};

class OptionPanelDropDown {
public:
    OptionPanelDropDown(ILogService& log, IEventReporter* reporter, IUserSettings* settings,
                        ILocalizationService* localization);
    OptionPanelDropDown(const OptionPanelDropDown&) = delete;
    OptionPanelDropDown& operator=(const OptionPanelDropDown&) = delete;

    // Fills the drop-down with the options' titles, chooses the stored option and shows its panels at once; then
    // stores it again, and reports it, as a choice of the user's.
    void Start(ui::DropDown& dropDown, std::vector<OptionPanels> options);
    // Stores the option, and after the save shows its panels and reports it. An index past the options changes
    // nothing.
    Task<> ApplyAsync(int index);

    int OptionCount() const { return static_cast<int>(panels.size()); }

private:
    struct Panels {
        Handle<ui::Element> first;
        Handle<ui::Element> second;
    };
    static void ShowPanels(const std::vector<Panels>& panels, int index);
    // Takes all it needs, as the drop-down may go while the settings are written.
    static Task<> SaveAndShowAsync(IUserSettings* settings, IEventReporter* reporter, std::vector<Panels> panels,
                                   int index, std::string title);

    ILogService& log;
    IEventReporter* reporter;
    IUserSettings* settings;
    ILocalizationService* localization;
    std::optional<LocalizedDropDownOptions> options;
    std::vector<Panels> panels;
    Connection changeFollowing;
    // The last save and switch in progress.
    Task<> applying;
};

} // namespace soma
