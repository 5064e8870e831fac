/*
 * Applies a drop-down's choice in one synchronous pass: it stores the index, switches the panels,
 * reports the choice and then switches the pages of the container. Start and the change handler
 * both go through SelectOption, so a restored choice is treated like a fresh one. Panels and
 * choices share one numbering, while the page is found by the chosen panel's name.
 */
#include "ui/panel_drop_down.h"

#include "engine/io/preferences.h"
#include "engine/ui/events.h"
#include "services/analytics/event_reporter.h"
#include "services/log/log_service.h"

namespace soma {
namespace {

std::string PageNameOf(std::string name) {
    // Replaces each mark in the name: "quiz-panel" becomes "quiz-page", and a name without the
    // mark comes back unchanged. The search goes on behind the text just written.
    for (std::size_t at = name.find(PanelDropDown::kPanelMark); at != std::string::npos;
         at = name.find(PanelDropDown::kPanelMark, at + PanelDropDown::kPageMark.size()))
        name.replace(at, PanelDropDown::kPanelMark.size(), PanelDropDown::kPageMark);
    return name;
}

} // namespace

PanelDropDown::PanelDropDown(ILogService* log, IEventReporter* reporter, Preferences& preferences)
    : log(log), reporter(reporter), preferences(preferences) {}

void PanelDropDown::Start(ui::DropDown& element, std::vector<ui::Element*> panelElements, ui::Element* container) {
    // Dropped first, so that on a repeated Start the old handler does not answer while the new
    // elements are put in place.
    changeFollowing = {};
    dropDown = &element;
    panels.assign(panelElements.begin(), panelElements.end());
    pageContainer = container;
    const int stored = preferences.GetInt(kStoredKey, 0);
    element.SetIndexWithoutNotify(stored);
    SelectOption(stored);
    changeFollowing =
        element.On<ui::ChangeEvent<int>>([this](ui::ChangeEvent<int>& change) { SelectOption(change.newValue); });
}

void PanelDropDown::SelectOption(int index) {
    preferences.SetInt(kStoredKey, index);
    preferences.Save();
    for (std::size_t each = 0; each < panels.size(); ++each)
        if (ui::Element* panel = panels[each].Get())
            panel->SetDisplayed(static_cast<int>(each) == index);
    // A negative choice is as far out of range as one past the last panel: it shows nothing and reports nothing. Its
    // pages are hidden too, where they would otherwise stand as the document left them, all at once, with no panel.
    if (index < 0 || index >= PanelCount()) {
        ShowPage({});
        return;
    }

    ui::DropDown* element = dropDown.Get();
    std::string name;
    // There may be fewer choices than panels; the name is then empty unless the report names map
    // the empty text.
    if (element && index < static_cast<int>(element->Choices().size()))
        name = element->Choices()[static_cast<std::size_t>(index)];
    if (const auto mapped = reportNames.find(name); mapped != reportNames.end())
        name = mapped->second;
    if (reporter) {
        reporter->ReportScreen(name);
        reporter->ReportOptionSelected(element ? element->Name() : kFallbackName, name, index);
    }

    const ui::Element* panel = panels[static_cast<std::size_t>(index)].Get();
    if (!pageContainer.Get()) {
        if (log)
            log->Warning("Panel drop-down: no container of pages, so only the panel changes");
        return;
    }
    // A panel that is gone gives an empty page name, which hides every page.
    ShowPage(panel ? PageNameOf(std::string(panel->Name())) : std::string());
}

void PanelDropDown::ShowPage(std::string_view page) {
    if (ui::Element* container = pageContainer.Get())
        for (const std::shared_ptr<ui::Element>& child : container->Children())
            child->SetDisplayed(!page.empty() && child->Name() == page);
}

} // namespace soma
