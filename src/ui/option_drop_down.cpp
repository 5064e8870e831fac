/*
 * Fills a drop-down with localized titles and turns a choice into a saved setting, a switch of
 * panels and a screen report. Start builds the titles and the panel list from the same entries, so
 * that one index addresses both, then shows the stored choice and runs ApplyAsync for it. A later
 * change event takes the same path: ApplyAsync writes the index to the settings, and
 * SaveAndShowAsync waits for the save before it switches the panels and reports.
 */
#include "ui/option_drop_down.h"

#include "engine/ui/events.h"
#include "services/analytics/event_reporter.h"
#include "services/localization/localization_service.h"
#include "services/log/log_service.h"
#include "services/settings/user_settings.h"

#include <algorithm>

namespace soma {

LocalizedDropDownOptions::LocalizedDropDownOptions(ILocalizationService* localization, std::vector<TextKey> titles)
    : localization(localization), titles(std::move(titles)) {}

void LocalizedDropDownOptions::Enable(ui::DropDown& element) {
    dropDown = &element;
    languageFollowing = {};
    if (localization)
        languageFollowing = localization->languageChanged.Connect([this] { Refresh(); });
    Refresh();
}

void LocalizedDropDownOptions::Disable() {
    // The handle to the drop-down stays, so Refresh can still be called by hand afterwards.
    languageFollowing = {};
}

void LocalizedDropDownOptions::Refresh() {
    ui::DropDown* element = dropDown.Get();
    if (!element)
        return;
    // Read before SetChoices and put back without a change event, so that a new language does not
    // count as a choice of the user's.
    const int chosen = element->Index();
    std::vector<std::string> texts;
    texts.reserve(titles.size());
    for (TextKey title : titles)
        texts.push_back(Tr(localization, title));
    element->SetChoices(std::move(texts));
    element->SetIndexWithoutNotify(chosen);
}

OptionPanelDropDown::OptionPanelDropDown(ILogService& log, IEventReporter* reporter, IUserSettings* settings,
                                         ILocalizationService* localization)
    : log(log), reporter(reporter), settings(settings), localization(localization) {}

void OptionPanelDropDown::Start(ui::DropDown& dropDown, std::vector<OptionPanels> entries) {
    std::vector<TextKey> titles;
    panels.clear();
    for (const OptionPanels& entry : entries) {
        titles.push_back(entry.title);
        panels.push_back({entry.first, entry.second});
    }
    options.emplace(localization, std::move(titles));
    options->Enable(dropDown);
    // Leaves before the clamp below, whose upper bound would be -1 and so lie under its lower one,
    // which std::clamp does not allow.
    if (panels.empty()) {
        log.Warning("Option panels: no options to choose from");
        return;
    }
    const int stored = settings ? settings->Values().selectedOptionIndex : 0;
    // With three options a stored 7 becomes 2 and a stored -1 becomes 0.
    const int index = std::clamp(stored, 0, OptionCount() - 1);
    // Chosen before the handler is there, so that it does not run for it.
    dropDown.SetIndexWithoutNotify(index);
    // Shown at once, and not only once the choice is saved again, so that the screen never opens with every panel.
    ShowPanels(panels, index);
    changeFollowing = dropDown.On<ui::ChangeEvent<int>>(
        [this](ui::ChangeEvent<int>& change) { applying = ApplyAsync(change.newValue); });
    applying = ApplyAsync(index);
}

Task<> OptionPanelDropDown::ApplyAsync(int index) {
    // Keeps the index valid for Titles() below, which holds one title per panel.
    if (!settings || index < 0 || index >= OptionCount())
        return CompletedTask();
    settings->Set(&UserSettingsData::selectedOptionIndex, index);
    // The title is resolved before the save is awaited, so the report carries the language of the
    // moment of the choice.
    return SaveAndShowAsync(settings, reporter, panels, index,
                            options ? Tr(localization, options->Titles()[static_cast<std::size_t>(index)])
                                    : std::string());
}

Task<> OptionPanelDropDown::SaveAndShowAsync(IUserSettings* settings, IEventReporter* reporter,
                                             std::vector<Panels> panels, int index, std::string title) {
    // What follows works on the coroutine's own copies of the panels and the title; the settings
    // and the reporter are plain pointers and must outlive the save.
    co_await settings->SaveAsync();
    ShowPanels(panels, index);
    if (reporter)
        reporter->ReportScreen(title);
}

void OptionPanelDropDown::ShowPanels(const std::vector<Panels>& panels, int index) {
    // Hides the other options' panels in the same pass. For an element listed under two options
    // the later entry decides, so an element belongs under one option.
    for (std::size_t each = 0; each < panels.size(); ++each)
        for (const Handle<ui::Element>& panel : {panels[each].first, panels[each].second})
            if (ui::Element* element = panel.Get())
                element->SetDisplayed(static_cast<int>(each) == index);
}

} // namespace soma
