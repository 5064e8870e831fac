/*
 * Turns pointer events on the sheet into its height. A press at a grab point records where the
 * drag starts and captures the pointer, moves past the threshold set the height and the collapsed
 * class, and the release or cancel ends the drag. The handlers share one pointer id, so moves and
 * releases of another pointer are ignored. Parts are looked up by name on each use, so one that is
 * missing is skipped rather than kept as a stale pointer.
 */
#include "viewer/screen/draggable_sheet.h"

#include "engine/ui/button.h"
#include "engine/ui/events.h"

#include <cmath>

namespace soma {

// NaN or a height of zero or less counts as not laid out, which lets a caller fall back with
// value_or.
std::optional<float> DraggableSheet::LaidOutHeight(const ui::Element& element) {
    const float height = element.LayoutRect().height;
    if (std::isnan(height) || height <= 0)
        return std::nullopt;
    return height;
}

DraggableSheet::DraggableSheet(Parts parts, std::function<Heights()> heights, std::function<float()> windowHeight,
                               std::function<void()> resized, std::function<void()> settled)
    : parts(parts),
      heights(std::move(heights)),
      windowHeight(std::move(windowHeight)),
      resized(std::move(resized)),
      settled(std::move(settled)) {}

void DraggableSheet::Bind(ui::Element& newRoot, Connections& held) {
    root = Handle<ui::Element>(&newRoot);
    ui::Element* sheet = Part(parts.sheetName);
    if (!sheet)
        return;
    held += sheet->On<ui::PointerDownEvent>([this](ui::PointerDownEvent& event) { OnPointerDown(event); });
    held += sheet->On<ui::PointerMoveEvent>([this](ui::PointerMoveEvent& event) { OnPointerMove(event); });
    held += sheet->On<ui::PointerUpEvent>([this](ui::PointerUpEvent& event) { OnPointerUp(event, false); });
    held += sheet->On<ui::PointerCancelEvent>([this](ui::PointerCancelEvent& event) { OnPointerUp(event, true); });
}

ui::Element* DraggableSheet::Part(std::string_view name) const {
    ui::Element* top = root.Get();
    return top ? top->Find(name) : nullptr;
}

// The smaller of cap and window share, but never below the collapsed height: cap 600 and half of
// an 800 window give 400, or 420 if the collapsed height is 420.
float DraggableSheet::MaxHeight() const {
    const Heights sizes = heights();
    return std::max(sizes.collapsed, std::min(sizes.cap, windowHeight() * sizes.windowShare));
}

bool DraggableSheet::IsCollapsed() const {
    const ui::Element* sheet = Part(parts.sheetName);
    return sheet && sheet->HasClass(kCollapsedClass);
}

bool DraggableSheet::IsGrabPoint(const ui::PointerEvent& event) const {
    const ui::Element* sheet = Part(parts.sheetName);
    if (!sheet)
        return false;
    if (const ui::Element* target = event.Target()) {
        // The toggle and the buttons are ruled out before the handle and the strip are tried, so a
        // button inside the handle keeps its press.
        if (const ui::Element* toggle = Part(parts.toggleName); toggle && toggle->Contains(*target))
            return false;
        for (const ui::Element* each = target; each; each = each->Parent())
            if (dynamic_cast<const ui::Button*>(each))
                return false;
        if (const ui::Element* handle = Part(parts.handleName); handle && handle->Contains(*target))
            return true;
    }
    const Rect bound = sheet->WorldBound();
    // Written as a negated comparison so that NaN bounds fail as well.
    if (!(bound.width > 0) || !(bound.height > 0))
        return false;
    const Vec2 point = event.position;
    return point.x >= bound.x && point.x <= bound.x + bound.width && point.y >= bound.y &&
           point.y <= bound.y + kGrabStripHeight;
}

void DraggableSheet::OnPointerDown(ui::PointerEvent& event) {
    ui::Element* sheet = Part(parts.sheetName);
    if (!sheet || !Part(parts.handleName) || !IsGrabPoint(event))
        return;
    dragStartY = event.position.y;
    dragStartHeight =
        LaidOutHeight(*sheet).value_or(sheet->HasClass(kCollapsedClass) ? CollapsedHeight() : ExpandedHeight());
    pointerId = event.pointerId;
    dragging = true;
    moved = false;
    // With the capture, moves keep arriving here after the pointer has left the sheet.
    sheet->CapturePointer(event.pointerId);
    event.StopPropagation();
}

void DraggableSheet::OnPointerMove(ui::PointerEvent& event) {
    ui::Element* sheet = Part(parts.sheetName);
    if (!dragging || event.pointerId != pointerId || !sheet)
        return;
    const float delta = event.position.y - dragStartY;
    if (!moved) {
        if (std::abs(delta) < kDragThreshold)
            return;
        moved = true;
        event.StopPropagation();
    }
    const float collapsed = CollapsedHeight();
    // The pointer's y grows downwards, so moving up by 50 from a height of 300 gives 350. The
    // inner max keeps the upper limit from falling below the lower one, which std::clamp requires.
    const float height = std::clamp(dragStartHeight - delta, collapsed, std::max(collapsed, MaxHeight()));
    sheet->SetHeight(ui::Length::Px(height));
    // One pixel of tolerance, so a height that all but reaches the collapsed one counts as
    // collapsed.
    sheet->SetClass(kCollapsedClass, height <= collapsed + 1);
    resized();
    event.StopPropagation();
}

void DraggableSheet::OnPointerUp(ui::PointerEvent& event, bool cancelled) {
    if (event.pointerId != pointerId)
        return;
    // Kept before the reset below, since the steps after it still need to know whether the sheet
    // moved.
    const bool wasMoved = moved;
    dragging = false;
    moved = false;
    pointerId = -1;
    if (ui::Element* sheet = Part(parts.sheetName); sheet && sheet->HasPointerCapture(event.pointerId))
        sheet->ReleasePointer(event.pointerId);
    // A tap goes on to what lies under it.
    if (wasMoved && !cancelled)
        event.StopPropagation();
    // Runs after a cancelled drag too, as the sheet has moved all the same; the callback is
    // optional, and calling an empty one would throw.
    if (wasMoved && settled)
        settled();
}

} // namespace soma
