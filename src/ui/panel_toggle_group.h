// A row of buttons that open and close a list of panels, one panel per button: button i shows or hides panel i, the
// panels are independent of one another, and a button carries the active class while its panel is open, which the
// theme colours. Panels are bound to the buttons in the ordinal order of their names, so that a document may list
// them as it likes. Every toggle is reported. It holds the elements weakly and skips those that are gone. Main thread
// only; the view that binds it holds it.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/element.h"

#include <string_view>
#include <vector>

namespace soma {

class IEventReporter;
class ILogService;

class PanelToggleGroup {
public:
    static constexpr std::string_view kActiveClass = "active";
    // Only elements whose names hold one of these are taken as panels.
    static constexpr std::string_view kPanelNameFragments[] = {"-panel", "-sheet", "-column"};
    static constexpr std::string_view kReportPrefix = "panel:";

    PanelToggleGroup(ILogService& log, IEventReporter* reporter);
    ~PanelToggleGroup();
    PanelToggleGroup(const PanelToggleGroup&) = delete;
    PanelToggleGroup& operator=(const PanelToggleGroup&) = delete;

    // Ignores a panel it has already, and one whose name holds none of the fragments.
    void AddPanel(ui::Element* panel);
    // Binds the buttons to the panels added so far, in name order; panels added later get no button.
    void Bind(std::vector<ui::Element*> buttons);
    // Unbinds the buttons and forgets the panels.
    void ClearPanels();
    // Opens panel index when it is closed and closes it when it is open.
    void TogglePanel(int index);
    // Opens or closes it without a report, as when the view restores its state.
    void SetPanelOpen(int index, bool open);
    bool IsPanelOpen(int index) const;
    int PanelCount() const { return static_cast<int>(panels.size()); }

    // The index and whether that panel is now open, after a click.
    Signal<int, bool> toggled;

private:
    bool InRange(int index) const;
    void ShowButtonState(int index, bool open);

    ILogService& log;
    IEventReporter* reporter;
    std::vector<Handle<ui::Element>> panels;
    std::vector<Handle<ui::Element>> buttons;
    Connections clicks;
};

} // namespace soma
