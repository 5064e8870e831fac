// A sheet at the bottom of a panel that the pointer drags up and down by its handle or its top strip, between a
// collapsed height and a cap, and that its toggle folds and unfolds. It finds its parts by name under the root it is
// bound to, which it does not own, and skips a part the document lacks. Main thread only; the view holds it.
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
        std::string_view toggleName;
    };
    static constexpr std::string_view kCollapsedClass = "collapsed";
    // A press moves this far before it drags; the strip at the top of the sheet grabs it as the handle does.
    static constexpr float kDragThreshold = 8;
    static constexpr float kGrabStripHeight = 36;

    // The heights and the window's height in style pixels are asked afresh, as the layout may change; `resized` is
    // called whenever the sheet's height may have changed.
    DraggableSheet(Parts parts, std::function<Heights()> heights, std::function<float()> windowHeight,
                   std::function<void()> resized);

    // Follows the pointer on the sheet under the root; the connections go into `held`.
    void Bind(ui::Element& root, Connections& held);

    bool IsCollapsed() const;
    void SetCollapsed(bool collapsed);
    void ToggleCollapsed() { SetCollapsed(!IsCollapsed()); }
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
    Handle<ui::Element> root;
    float dragStartY = 0;
    float dragStartHeight = 0;
    int pointerId = -1;
    bool dragging = false;
    bool moved = false;
};

} // namespace soma
