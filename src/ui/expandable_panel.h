// A panel of three sizes, collapsed, medium and full, between which it grows and shrinks on the frame clock. Its parts
// follow the size: the first and second parts, the scroll area and the switch button show in medium and full, the
// full-only text only in full, and the arrow of the collapse button turns over while collapsed. The switch button goes
// between medium and full, the collapse button folds the panel and opens it again. The heights are asked afresh at
// each change, as the layout decides them. It finds its parts by name below the root it is bound to and holds them
// weakly; a part the document lacks stops a change with an error. Main thread only; the view holds it.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/signal.h"
#include "engine/ui/element.h"

#include <functional>

namespace soma {

class IEventReporter;
class ILogService;

enum class ExpandablePanelState : std::int32_t { Collapsed = 0, Medium = 1, Full = 2 };

class ExpandablePanel {
public:
    struct Parts {
        std::string_view panel;
        std::string_view firstPart;
        std::string_view secondPart;
        std::string_view fullOnlyText;
        std::string_view switchButton;
        std::string_view collapseButton;
        std::string_view scrollArea;
        std::string_view arrow;
    };
    // Style pixels of each state's height.
    using Heights = std::function<float(ExpandablePanelState)>;

    static constexpr Seconds kDuration{0.2};
    // The animation starts a quarter of the way in, so that its first frame already moves.
    static constexpr Seconds kHeadStart{0.05};
    static constexpr std::string_view kSizeReport = "panel_size_full";
    static constexpr std::string_view kCollapseReport = "panel_expanded";
    // On the panel while it is collapsed, for the style sheet.
    static constexpr std::string_view kCollapsedClass = "collapsed";
    static constexpr std::string_view kFullClass = "full";

    // `resized` is called whenever the panel's height changed. A panel starts full unless told otherwise.
    ExpandablePanel(ILogService& log, IEventReporter* reporter, Heights heights, std::function<void()> resized = {},
                    ExpandablePanelState initial = ExpandablePanelState::Full);

    // Finds the parts, shows the current state and binds the two buttons; the connections go into `held`.
    void Bind(ui::Element& root, Parts parts, Connections& held);
    void ToggleSize();
    void ToggleCollapse();
    void SetState(ExpandablePanelState state);
    ExpandablePanelState State() const { return state; }
    // Scrolls the scroll area to its top, now and once more after the next layout.
    void ScrollToTop();
    bool IsAnimating() const { return static_cast<bool>(animation); }

private:
    ui::Element* Part(std::string_view name) const;
    void AnimateTo(float height);

    ILogService& log;
    IEventReporter* reporter;
    Heights heights;
    std::function<void()> resized;
    Handle<ui::Element> root;
    Parts parts{};
    ExpandablePanelState state = ExpandablePanelState::Full;
    Connection animation;
    ui::ScheduledItem scrollAgain;
};

} // namespace soma
