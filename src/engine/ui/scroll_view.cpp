/*
 * Moves a content element behind a clipping viewport, along one axis at a time. The wheel, a drag,
 * a fling and calls from code all end in SetScrollOffset, which clamps to MaxScrollOffset;
 * ChildOffset then gives the negated offset for placing the children. A press starts a Drag that
 * scrolls only once it passes the threshold, and its release may start a fling that a scheduled
 * callback carries on. The range comes from layout, so the offset stays zero until both boxes have
 * been laid out.
 */
#include "engine/ui/scroll_view.h"

#include "engine/ui/ui_system.h"

namespace soma::ui {

ScrollView::ScrollView() : content(std::make_shared<Element>()) {
    content->AddClass("scroll-content");
    // Without this the content would be squeezed to the viewport's size, and there would be
    // nothing to scroll.
    content->SetInlineStyle("flex-shrink", "0");
    SetInlineStyle("overflow", "hidden");
    AddPart(content);
}

void ScrollView::SetScrollMode(Mode value) {
    if (value == mode)
        return;
    mode = value;
    SetInlineStyle("flex-direction", mode == Mode::Horizontal ? "row" : "column");
    content->SetInlineStyle("flex-direction", mode == Mode::Horizontal ? "row" : "column");
    // The mode is already the new one here, since MaxScrollOffset reads it; the offset along the
    // old axis is dropped.
    SetScrollOffset({});
}

bool ScrollView::SetAttribute(std::string_view attribute, std::string_view value) {
    if (attribute == "mode" && (value == "vertical" || value == "horizontal")) {
        SetScrollMode(value == "horizontal" ? Mode::Horizontal : Mode::Vertical);
        return true;
    }
    return Element::SetAttribute(attribute, value);
}

Vec2 ScrollView::MaxScrollOffset() const {
    const Rect viewport = LayoutRect();
    const Rect inner = content->LayoutRect();
    // A width that is still NaN means no layout yet, which counts as nothing to scroll.
    if (std::isnan(viewport.width) || std::isnan(inner.width))
        return {};
    const ComputedStyle& style = Style();
    const float visibleWidth = viewport.width - style.borderWidth.left - style.borderWidth.right -
                               style.padding.left.Resolve(viewport.width) - style.padding.right.Resolve(viewport.width);
    // Vertical padding in percent resolves against the width, as in CSS. A viewport 200 high with
    // borders of 1 and padding of 10 shows 178, so content 500 high scrolls by up to 322.
    const float visibleHeight = viewport.height - style.borderWidth.top - style.borderWidth.bottom -
                                style.padding.top.Resolve(viewport.width) -
                                style.padding.bottom.Resolve(viewport.width);
    const Vec2 most = glm::max(Vec2(inner.width - visibleWidth, inner.height - visibleHeight), Vec2(0));
    return mode == Mode::Vertical ? Vec2(0, most.y) : Vec2(most.x, 0);
}

void ScrollView::SetScrollOffset(Vec2 value) {
    const Vec2 clamped = glm::clamp(value, Vec2(0), MaxScrollOffset());
    // Nothing is marked when the clamped offset stays the same, so pushing against an end costs no
    // repaint.
    if (clamped != offset) {
        offset = clamped;
        MarkPositionsChanged();
        MarkRepaint();
    }
}

void ScrollView::ScrollTo(const Element& element) {
    if (!content->Contains(element) || std::isnan(element.LayoutRect().x))
        return;
    // Both bounds include the current scrolling, so the difference between them is a change to the
    // offset and not a new offset. For a view from 0 to 100, an element from 120 to 150 scrolls by
    // 50; one from 120 to 300 is larger than the view and scrolls by 120, which shows its start
    // rather than its end.
    const Rect target = element.WorldBound();
    const Rect viewport = WorldBound();
    Vec2 change{};
    if (mode == Mode::Vertical) {
        if (target.y < viewport.y)
            change.y = target.y - viewport.y;
        else if (target.Max().y > viewport.Max().y)
            change.y = std::min(target.Max().y - viewport.Max().y, target.y - viewport.y);
    } else {
        if (target.x < viewport.x)
            change.x = target.x - viewport.x;
        else if (target.Max().x > viewport.Max().x)
            change.x = std::min(target.Max().x - viewport.Max().x, target.x - viewport.x);
    }
    SetScrollOffset(offset + change);
}

void ScrollView::OnLayout() {
    // The content may have shrunk or the viewport grown, so the old offset is clamped again to the
    // new range.
    SetScrollOffset(offset);
}

bool ScrollView::HandleDefault(Event& event) {
    const auto axis = [this](Vec2 vector) { return mode == Mode::Vertical ? vector.y : vector.x; };
    if (const auto* wheel = dynamic_cast<const WheelEvent*>(&event)) {
        StopFling();
        // A wheel turn of y = -1 scrolls forward by one step. In horizontal mode both axes count,
        // so an ordinary wheel scrolls sideways too.
        const float notches = mode == Mode::Vertical ? -wheel->notches.y : wheel->notches.x - wheel->notches.y;
        const Vec2 before = offset;
        SetScrollOffset(offset + (mode == Mode::Vertical ? Vec2(0, notches) : Vec2(notches, 0)) * kWheelStep);
        // At its end, an outer scroll view may take the wheel.
        return offset != before || axis(MaxScrollOffset()) > 0;
    }
    if (const auto* down = dynamic_cast<const PointerDownEvent*>(&event)) {
        StopFling();
        if (axis(MaxScrollOffset()) <= 0)
            return false;
        // Only a candidate for now: the offset stays put until the pointer has moved by the
        // threshold, so a plain click scrolls nothing.
        drag = Drag{down->pointerId, down->position, offset, false, down->position, down->time};
        return true;
    }
    if (const auto* move = dynamic_cast<const PointerMoveEvent*>(&event); move && drag) {
        if (move->pointerId != drag->pointerId)
            return false;
        const float moved = axis(move->position - drag->start);
        if (!drag->moving && std::abs(moved) >= UiSystem::kDragThreshold) {
            drag->moving = true;
            // What was pressed hears of a cancel, which is no end of this drag.
            takingOver = true;
            // The flag is held just around this call. A cancel reaching this handler meanwhile
            // would otherwise reset the drag, which the lines below still read.
            if (UiSystem* system = System())
                system->TakeOverPointer(move->pointerId, *this);
            takingOver = false;
        }
        // Measured from the start of the drag and not from the last move, so the content stays
        // under the pointer after it has been pulled past an end and back.
        if (drag->moving)
            SetScrollOffset(drag->startOffset - (move->position - drag->start));
        // The speed of the latest moves, for a fling on release.
        const float elapsed = static_cast<float>((move->time - drag->lastTime).count());
        // Moves with the same time stamp would divide by zero; they are skipped, and their
        // distance counts in the next one. The newest speed weighs 0.6: from rest, two moves at
        // 1000 give 600 and then 840.
        if (elapsed > 0) {
            const Vec2 speed = (move->position - drag->lastPosition) / elapsed;
            drag->velocity = glm::mix(drag->velocity, speed, 0.6f);
            drag->lastPosition = move->position;
            drag->lastTime = move->time;
        }
        return drag->moving;
    }
    if (const auto* up = dynamic_cast<const PointerEvent*>(&event);
        up && drag && !takingOver && up->pointerId == drag->pointerId &&
        (dynamic_cast<const PointerUpEvent*>(&event) || dynamic_cast<const PointerCancelEvent*>(&event))) {
        const bool moved = drag->moving;
        const Vec2 velocity = drag->velocity;
        // A pointer that rested before it was let go does not fling. These values are copied
        // first, because the reset destroys them.
        const bool recent = up->time - drag->lastTime < Seconds(0.1);
        drag.reset();
        ReleasePointer(up->pointerId);
        // The content follows the pointer while the offset runs against it, hence the sign. A
        // cancel never flings.
        if (moved && recent && dynamic_cast<const PointerUpEvent*>(&event))
            Fling(-velocity);
        return moved;
    }
    return false;
}

void ScrollView::Fling(Vec2 velocity) {
    velocity = mode == Mode::Vertical ? Vec2(0, velocity.y) : Vec2(velocity.x, 0);
    if (glm::length(velocity) < kFlingSpeed)
        return;
    flingVelocity = velocity;
    flingTime = Now();
    flinging = Schedule(
        [this] {
            // Slows to a stop in about a second, or at either end.
            const Seconds now = Now();
            const float step = static_cast<float>((now - flingTime).count());
            flingTime = now;
            const Vec2 before = offset;
            // The step is the time measured since the last call, so the speed of the fling does
            // not depend on the frame rate. The decay leaves about 5% after a second: 1000 falls
            // to 50, and below 20 after about 1.3 seconds.
            SetScrollOffset(offset + flingVelocity * step);
            flingVelocity *= std::exp(-3.0f * step);
            if (offset == before || glm::length(flingVelocity) < 20)
                StopFling();
        },
        Seconds(0), Seconds(0));
}

void ScrollView::StopFling() {
    flinging.Cancel();
    flingVelocity = {};
}

void ScrollView::PaintOverChildren(Canvas& canvas, const PaintInfo& info) {
    // A thin bar that shows how much there is and where the view lies in it.
    const Vec2 most = MaxScrollOffset();
    const float s = info.scale;
    const Rect& box = info.box;
    const Color color = Style().color.WithAlpha(0.35f);
    constexpr float kThickness = 4, kInset = 2;
    if (mode == Mode::Vertical && most.y > 0) {
        // The box is in physical pixels and the range in style pixels, hence the scale. A box of
        // 200 with 600 more to scroll gives a total of 800 and a bar of 50; at offset 300 it
        // starts 75 down, half of the 150 it can travel. The minimum length keeps the bar visible
        // for very long content.
        const float total = box.height + most.y * s;
        const float length = std::max(box.height * box.height / total, 24 * s);
        const float top = box.y + (box.height - length) * (offset.y / most.y);
        canvas.FillRoundedRect({box.Max().x - (kThickness + kInset) * s, top, kThickness * s, length},
                               {kThickness * s / 2, kThickness * s / 2, kThickness * s / 2, kThickness * s / 2}, color);
    } else if (mode == Mode::Horizontal && most.x > 0) {
        const float total = box.width + most.x * s;
        const float length = std::max(box.width * box.width / total, 24 * s);
        const float left = box.x + (box.width - length) * (offset.x / most.x);
        canvas.FillRoundedRect({left, box.Max().y - (kThickness + kInset) * s, length, kThickness * s},
                               {kThickness * s / 2, kThickness * s / 2, kThickness * s / 2, kThickness * s / 2}, color);
    }
}

} // namespace soma::ui
