// One button that folds a panel to a smaller box and opens it again, on the frame clock. While the panel is open its
// companions, what stands for the panel's content while it is folded, are hidden; they show again once it has folded,
// and the button's arrow is turned over while open. Each press is reported with the state it leaves. The heights
// are asked afresh at each press, as the layout decides them. It finds its parts by name below the root it is bound
// to and holds them weakly; a part the document lacks stops a press with an error. Main thread only; the view holds
// it.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/signal.h"
#include "engine/ui/element.h"

#include <functional>

namespace soma {

class IEventReporter;
class ILogService;

class CollapseToggle {
public:
    struct Parts {
        std::string_view panel;
        std::string_view toggleButton;
        std::string_view arrow;
        std::string_view firstCompanion;
        std::string_view secondCompanion;
    };
    // Style pixels of the panel's height, open or folded.
    using Heights = std::function<float(bool expanded)>;

    static constexpr Seconds kDuration{0.2};
    static constexpr std::string_view kReport = "panel_collapse_toggle";
    // On the panel while it is folded, for the style sheet.
    static constexpr std::string_view kCollapsedClass = "collapsed";

    // `settled` is called once an animation has reached its end, with whether the panel is open.
    CollapseToggle(ILogService& log, IEventReporter* reporter, Heights heights,
                   std::function<void(bool expanded)> settled = {}, bool expanded = false);

    // Finds the parts, shows the current state's companions and arrow, and binds the button; the connection goes into
    // `held`. The panel keeps the height its document gives it until the first press.
    void Bind(ui::Element& root, Parts parts, Connections& held);
    void Toggle();
    bool IsExpanded() const { return expanded; }
    bool IsAnimating() const { return static_cast<bool>(animation); }

private:
    ui::Element* Part(std::string_view name) const;
    bool HasAllParts();
    void ShowCompanions(bool shown);
    void Settle();

    ILogService& log;
    IEventReporter* reporter;
    Heights heights;
    std::function<void(bool)> settled;
    Handle<ui::Element> root;
    Parts parts{};
    bool expanded = false;
    Connection animation;
};

} // namespace soma
