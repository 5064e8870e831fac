// A sheet at the bottom of a panel that the pointer drags up and down by its handle or its top strip, between a
// collapsed height and a cap; a press on a button of the strip is the button's. It finds its parts by name under the
// root it is bound to, which it does not own, and skips a part the document lacks. Main thread only; the view holds
// it.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/element.h"

#include <functional>
#include <optional>
#include <string_view>

namespace soma {

class DraggableSheet {
public:
    // Style pixels: the collapsed and the unfolded height, and the cap of a drag, at most that share of the window.
    struct Heights {
        float collapsed;
        float expanded;
        float cap;
        float windowShare;
    };
    struct Parts {
        std::string_view sheetName;
        std::string_view handleName;
        // A control on the strip whose press is its own, as are those of the strip's buttons.
        std::string_view toggleName;
    };
    static constexpr std::string_view kCollapsedClass = "collapsed";
    // A press moves this far before it drags; the strip at the top of the sheet grabs it as the handle does.
    static constexpr float kDragThreshold = 8;
    static constexpr float kGrabStripHeight = 36;

    // The heights and the window's height in style pixels are asked afresh, as the layout may change; `resized` is
    // called whenever the sheet's height may have changed, and `settled` when a drag that moved it ends.
    DraggableSheet(Parts parts, std::function<Heights()> heights, std::function<float()> windowHeight,
                   std::function<void()> resized, std::function<void()> settled = {});

    // Follows the pointer on the sheet under the root; the connections go into `held`.
    void Bind(ui::Element& root, Connections& held);

    // Dragged down to its collapsed height.
    bool IsCollapsed() const;
    float CollapsedHeight() const { return heights().collapsed; }
    float ExpandedHeight() const { return heights().expanded; }
    float MaxHeight() const;
    // Between a press that grabbed the sheet and its release.
    bool IsDragging() const { return dragging; }
    // The height the layout gave the element, or none before one.
    static std::optional<float> LaidOutHeight(const ui::Element& element);

private:
    ui::Element* Part(std::string_view name) const;
    bool IsGrabPoint(const ui::PointerEvent& event) const;
    void OnPointerDown(ui::PointerEvent& event);
    void OnPointerMove(ui::PointerEvent& event);
    void OnPointerUp(ui::PointerEvent& event, bool cancelled);

    Parts parts;
    std::function<Heights()> heights;
    std::function<float()> windowHeight;
    std::function<void()> resized;
    std::function<void()> settled;
    Handle<ui::Element> root;
    float dragStartY = 0;
    float dragStartHeight = 0;
    int pointerId = -1;
    bool dragging = false;
    bool moved = false;
};

} // namespace soma
