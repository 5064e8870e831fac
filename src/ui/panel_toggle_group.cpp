/*
 * Pairs buttons with panels by position and keeps a button's active class in step with its panel.
 * AddPanel gathers the panels, Bind sorts them and connects the clicks, and a click then runs
 * TogglePanel, which switches through SetPanelOpen, reports and raises the signal. Whether a panel
 * is open is read from the element itself, so there is no flag to keep in step. Indices are
 * settled by Bind, since its sort may move the panels.
 */
#include "ui/panel_toggle_group.h"

#include "services/analytics/event_reporter.h"
#include "services/log/log_service.h"

#include <fmt/format.h>

#include <algorithm>

namespace soma {

PanelToggleGroup::PanelToggleGroup(ILogService& log, IEventReporter* reporter) : log(log), reporter(reporter) {}

PanelToggleGroup::~PanelToggleGroup() = default;

void PanelToggleGroup::AddPanel(ui::Element* panel) {
    if (!panel) {
        log.Error("Panel toggles: no panel to add");
        return;
    }
    // Compared by element and not by name, so two panels may share a name; the stable sort in Bind
    // then leaves them in the order they were added.
    if (std::ranges::any_of(panels, [&](const Handle<ui::Element>& each) { return each.Get() == panel; }))
        return;
    const std::string& name = panel->Name();
    if (std::ranges::any_of(kPanelNameFragments,
                            [&](std::string_view fragment) { return name.find(fragment) != std::string::npos; }))
        panels.emplace_back(panel);
}

void PanelToggleGroup::Bind(std::vector<ui::Element*> buttonElements) {
    // Gone panels sort first, with no name; they are skipped wherever they are used.
    std::ranges::stable_sort(panels, {}, [](const Handle<ui::Element>& panel) {
        return panel ? std::string_view(panel->Name()) : std::string_view();
    });
    if (buttonElements.empty()) {
        log.Info("Panel toggles: no buttons to bind");
        return;
    }
    buttons.clear();
    for (ui::Element* button : buttonElements)
        buttons.emplace_back(button);
    // With three buttons and two panels, two pairs are bound and the third button gets no click
    // handler.
    const int pairs = static_cast<int>(std::min(buttons.size(), panels.size()));
    for (int index = 0; index < pairs; ++index) {
        ui::Element* button = buttons[static_cast<std::size_t>(index)].Get();
        if (!button) {
            log.Info("Panel toggles: button {} is missing", index);
            // A missing button keeps its place in the list, so that the later ones stay paired
            // with their own panels.
            continue;
        }
        clicks += button->OnClick([this, index] { TogglePanel(index); });
        ShowButtonState(index, IsPanelOpen(index));
    }
}

void PanelToggleGroup::ClearPanels() {
    clicks.Clear();
    panels.clear();
    buttons.clear();
}

bool PanelToggleGroup::InRange(int index) const {
    // Both lists are checked, as ShowButtonState indexes the buttons without a check of its own.
    return index >= 0 && index < static_cast<int>(panels.size()) && index < static_cast<int>(buttons.size());
}

bool PanelToggleGroup::IsPanelOpen(int index) const {
    if (index < 0 || index >= static_cast<int>(panels.size()))
        return false;
    const ui::Element* panel = panels[static_cast<std::size_t>(index)].Get();
    // Either the inline value or the style can mark the panel closed. Without an inline value
    // "flex" stands in, which leaves the answer to the style; a panel that is gone counts as
    // closed.
    return panel && panel->InlineStyle("display").value_or("flex") != "none" &&
           panel->Style().display != ui::Display::None;
}

void PanelToggleGroup::SetPanelOpen(int index, bool open) {
    if (!InRange(index))
        return;
    if (ui::Element* panel = panels[static_cast<std::size_t>(index)].Get())
        panel->SetDisplayed(open);
    ShowButtonState(index, open);
}

void PanelToggleGroup::TogglePanel(int index) {
    if (!InRange(index)) {
        log.Error("Panel toggles: no panel {}", index);
        return;
    }
    const bool open = !IsPanelOpen(index);
    SetPanelOpen(index, open);
    const ui::Element* panel = panels[static_cast<std::size_t>(index)].Get();
    // A panel that is gone is reported by its index, such as "panel:panel-2".
    const std::string name = panel ? panel->Name() : fmt::format("panel-{}", index);
    if (reporter)
        reporter->ReportToggle(fmt::format("{}{}", kReportPrefix, name), open);
    toggled.Raise(index, open);
}

void PanelToggleGroup::ShowButtonState(int index, bool open) {
    ui::Element* button = buttons[static_cast<std::size_t>(index)].Get();
    if (!button) {
        log.Error("Panel toggles: button {} is missing", index);
        return;
    }
    button->SetClass(kActiveClass, open);
}

} // namespace soma
