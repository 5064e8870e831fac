// Input: what the pointer hits, hover and press states, capture, clicks, the wheel, keys, typed text, focus, tooltips.
#include "engine/ui/button.h"
#include "engine/ui/element_internals.h"
#include "engine/ui/event_dispatch.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_system.h"

namespace soma::ui {
namespace {

// The tooltip lies over everything.
constexpr int kTooltipOrder = std::numeric_limits<int>::max();

// Copies what the pointer events have in common. Input arrives in physical pixels and events carry
// logical ones, so at a scale of 2 a press at (300, 80) is reported at (150, 40).
template <class E>
E PointerEventFrom(const PointerInput& input, float scale) {
    E event;
    event.pointerId = input.pointerId;
    event.position = input.position / scale;
    event.button = input.button;
    event.modifiers = input.modifiers;
    event.time = input.time;
    return event;
}

CursorShape ShapeOf(CursorKind kind) {
    switch (kind) {
    case CursorKind::Pointer:
        return CursorShape::Hand;
    case CursorKind::Text:
        return CursorShape::Text;
    case CursorKind::ResizeVertical:
        return CursorShape::ResizeVertical;
    case CursorKind::ResizeHorizontal:
        return CursorShape::ResizeHorizontal;
    case CursorKind::Move:
        return CursorShape::Move;
    case CursorKind::Auto:
    case CursorKind::Arrow:
        break;
    }
    return CursorShape::Arrow;
}

// Walks from the element up to its root. Null is an empty walk, so a handle whose element has gone
// can be passed without a test.
void SetActiveChain(Element* element, bool active, auto setState) {
    for (; element; element = element->Parent())
        setState(*element, active);
}

} // namespace

void UiSystem::HandleInput(const InputEvent& event) {
    // What a handler throws is logged, and the next event is handled all the same.
    CallAndLogFailure([&] { Dispatch(event); });
}

void UiSystem::Dispatch(const InputEvent& event) {
    std::visit(
        [this](const auto& input) {
            using T = std::decay_t<decltype(input)>;
            if constexpr (std::is_same_v<T, PointerInput>)
                HandlePointer(input);
            else if constexpr (std::is_same_v<T, WheelInput>)
                HandleWheel(input);
            else if constexpr (std::is_same_v<T, KeyInput>)
                HandleKey(input);
            else if constexpr (std::is_same_v<T, TextInput>)
                HandleText(input);
            else
                HandleComposition(input);
        },
        event);
}

// Finds the deepest element at a point, searching later siblings before earlier ones. Children are
// tried before the element's own box, so they can be hit outside it unless overflow is hidden.
// Picking mode and visibility rule out only the element itself, while display none rules out its
// whole subtree.
Element* UiSystem::HitTest(Element& element, Vec2 physical) const {
    const ComputedStyle& style = element.style;
    if (style.display == Display::None || !element.laidOut)
        return nullptr;
    // A transform that flattens the element, such as a scale of 0, has no inverse, and nothing in
    // it can be hit.
    const auto inverse = element.world.Inverse();
    if (!inverse)
        return nullptr;
    const Vec2 local = inverse->Apply(physical);
    // World transforms work in physical pixels and boxes are stored in logical ones, so the box is
    // scaled before the comparison.
    const Rect box{element.box.x * scale, element.box.y * scale, element.box.width * scale, element.box.height * scale};
    const bool inside = box.Contains(local);
    if (style.overflow == Overflow::Hidden && !inside)
        return nullptr;
    for (const auto& child : element.children | std::views::reverse)
        if (Element* hit = HitTest(*child, physical))
            return hit;
    if (inside && element.picking == PickingMode::Position && style.visibility == Visibility::Visible)
        return &element;
    return nullptr;
}

Element* UiSystem::ElementAt(Vec2 position) const {
    for (Document* document : VisibleDocumentsTopFirst())
        if (Element* hit = HitTest(document->Root(), position))
            return hit;
    return nullptr;
}

// Works with two elements: the hit is what lies under the pointer, the target is what gets the
// event. They differ while an element holds the capture. Hover and clicks go by the hit; down,
// move and up go to the target.
void UiSystem::HandlePointer(const PointerInput& input) {
    using Kind = PointerInput::Kind;
    PointerState& pointer = pointers[input.pointerId];
    pointer.position = input.position;
    Element* hit = input.kind == Kind::Leave ? nullptr : ElementAt(input.position);
    // A touch hovers while it is down; the mouse wherever it is.
    const bool touch = input.pointerId != kMousePointerId;
    if (!touch || input.kind == Kind::Down || input.kind == Kind::Up || input.kind == Kind::Cancel)
        UpdateHover(touch && input.kind != Kind::Down ? nullptr : hit, input);
    Element* target = pointer.capture ? pointer.capture.Get() : hit;
    const auto setActive = [](Element& element, bool active) { element.SetState(PseudoState::Active, active); };

    switch (input.kind) {
    case Kind::Down: {
        HideTooltip();
        tooltipDismissed = true;
        // Focus goes to the nearest enabled, focusable element at or above the target, so pressing
        // a plain child focuses the control around it.
        Element* focusable = target;
        while (focusable && !(focusable->IsFocusable() && focusable->IsEnabled()))
            focusable = focusable->parent;
        if (focusable)
            focusable->Focus();
        else if (target || !pointer.capture)
            SetFocus(nullptr);
        // A second press before the release, as with another mouse button, would otherwise leave
        // the first chain marked active.
        if (pointer.pressed)
            SetActiveChain(pointer.pressed.Get(), false, setActive);
        pointer.pressed = target;
        pointer.down = true;
        if (target) {
            SetActiveChain(target, true, setActive);
            auto event = PointerEventFrom<PointerDownEvent>(input, scale);
            target->Send(event);
        }
        break;
    }
    case Kind::Move:
        if (target) {
            auto event = PointerEventFrom<PointerMoveEvent>(input, scale);
            target->Send(event);
        }
        break;
    case Kind::Up: {
        // Copied because the pointer's own handle is cleared before any handler runs. Being a
        // handle, it can be asked again after the up event, when a handler may have removed the
        // element.
        const Handle<Element> pressed = pointer.pressed;
        pointer.pressed = nullptr;
        pointer.down = false;
        SetActiveChain(pressed.Get(), false, setActive);
        if (target) {
            auto event = PointerEventFrom<PointerUpEvent>(input, scale);
            target->Send(event);
        }
        // Released only after the up event, so that the capturing element still learns of the
        // release.
        pointer.capture = nullptr;
        // A click needs the release on what was pressed, or on something inside it.
        Element* clicked = pressed.Get();
        if (clicked && input.button == MouseButton::Left && hit && clicked->Contains(*hit) && clicked->IsEnabled()) {
            auto event = PointerEventFrom<ClickEvent>(input, scale);
            clicked->Send(event);
        }
        // A touch's state ends with its release, while the mouse keeps its entry between presses.
        if (input.pointerId != kMousePointerId)
            pointers.erase(input.pointerId);
        break;
    }
    case Kind::Cancel: {
        // Read before the fields are cleared. The cancel goes to whoever was following the
        // pointer, the capturing element first, and not to what lies under it.
        Element* cancelled = pointer.capture ? pointer.capture.Get() : pointer.pressed.Get();
        SetActiveChain(pointer.pressed.Get(), false, setActive);
        pointer.pressed = nullptr;
        pointer.capture = nullptr;
        pointer.down = false;
        if (cancelled) {
            auto event = PointerEventFrom<PointerCancelEvent>(input, scale);
            cancelled->Send(event);
        }
        break;
    }
    case Kind::Leave:
        HideTooltip();
        break;
    }
}

// Gives a pointer in use to another element. With nothing left as pressed, the coming release
// makes no click, and the capture sends further moves to the new element. What was pressed is told
// by a cancel event, unless it is the one taking over.
void UiSystem::TakeOverPointer(int pointerId, Element& element) {
    PointerState& pointer = pointers[pointerId];
    Element* pressed = pointer.pressed.Get();
    for (Element* chained = pressed; chained; chained = chained->parent)
        chained->SetState(PseudoState::Active, false);
    pointer.pressed = nullptr;
    pointer.capture = &element;
    if (pressed && pressed != &element) {
        PointerCancelEvent event;
        event.pointerId = pointerId;
        event.position = pointer.position / scale;
        pressed->Send(event);
    }
}

// Compares the old and new chains from element to root and notifies only where they differ. Going
// from B to C, both inside A, sends a leave to B and an enter to C, while A stays hovered and
// hears nothing. Leaves run from the innermost outwards, enters from the outermost inwards.
void UiSystem::UpdateHover(Element* element, const PointerInput& input) {
    if (element == hovered.Get())
        return;
    std::vector<Handle<Element>> chain;
    for (Element* link = element; link; link = link->parent)
        chain.emplace_back(link);
    const auto inChain = [](const std::vector<Handle<Element>>& list, const Handle<Element>& handle) {
        return std::ranges::find(list, handle) != list.end();
    };
    // The new chain is stored before the first leave event, so a handler that causes another hover
    // update starts from the current chain.
    for (const Handle<Element>& old : std::exchange(hoverChain, chain)) {
        if (!old || inChain(chain, old))
            continue;
        old->SetState(PseudoState::Hover, false);
        if (EventDispatch::HasHandlers(*old, typeid(PointerLeaveEvent))) {
            auto event = PointerEventFrom<PointerLeaveEvent>(input, scale);
            old->Send(event);
        }
    }
    // A copy, taken after the leave handlers have run, so that an enter handler which changes
    // hoverChain does not disturb the loop.
    const auto entered = hoverChain;
    hovered = element;
    for (const Handle<Element>& link : entered | std::views::reverse) {
        if (!link || link->HasState(PseudoState::Hover))
            continue;
        link->SetState(PseudoState::Hover, true);
        // The state changes for every link entered, but an event is built and sent only where
        // something listens for it.
        if (EventDispatch::HasHandlers(*link, typeid(PointerEnterEvent))) {
            auto event = PointerEventFrom<PointerEnterEvent>(input, scale);
            link->Send(event);
        }
    }
    UpdateCursor();
    // The tooltip of what the pointer now rests on.
    Element* owner = element;
    // The nearest ancestor with a tooltip text owns the tip, so moving between children of one
    // owner neither closes it nor lifts a dismissal.
    while (owner && owner->Tooltip().empty())
        owner = owner->parent;
    if (owner != tooltipOwner.Get()) {
        HideTooltip();
        tooltipOwner = owner;
        tooltipDismissed = false;
    }
    // The delay is counted from now at the earliest; an event stamped in the past cannot shorten
    // it.
    hoverSince = input.time > Seconds(0) ? std::max(input.time, Now()) : Now();
}

// Auto defers to the parent, so the first definite cursor on the way up wins. If all are auto, the
// window gets the arrow.
void UiSystem::UpdateCursor() {
    CursorKind kind = CursorKind::Auto;
    for (Element* link = hovered.Get(); link && kind == CursorKind::Auto; link = link->parent)
        kind = link->style.cursor;
    window.SetCursor(ShapeOf(kind));
}

// The wheel goes to what lies under it, whatever has the focus or the capture.
void UiSystem::HandleWheel(const WheelInput& input) {
    Element* target = ElementAt(input.position);
    if (!target)
        return;
    HideTooltip();
    WheelEvent event;
    event.position = input.position / scale;
    event.notches = input.notches;
    event.modifiers = input.modifiers;
    target->Send(event);
}

// Without a focused element, keys go to the root of the top document, so a screen can handle them
// with nothing focused.
void UiSystem::HandleKey(const KeyInput& input) {
    Element* target = focused.Get();
    if (!target) {
        Document* top = TopDocument();
        if (!top)
            return;
        target = &top->Root();
    }
    if (!input.down) {
        KeyUpEvent event;
        event.key = input.key;
        event.modifiers = input.modifiers;
        target->Send(event);
        return;
    }
    KeyDownEvent event;
    event.key = input.key;
    event.repeat = input.repeat;
    event.modifiers = input.modifiers;
    target->Send(event);
    // Tab moves the focus unless a handler prevents it.
    if (input.key == Key::Tab && !event.IsDefaultPrevented())
        MoveFocus(input.modifiers.shift);
}

void UiSystem::HandleText(const TextInput& input) {
    if (Element* target = focused.Get(); target && !input.text.empty()) {
        TextInputEvent event;
        event.text = input.text;
        target->Send(event);
    }
}

void UiSystem::HandleComposition(const CompositionInput& input) {
    if (auto* field = dynamic_cast<TextField*>(focused.Get()))
        field->SetComposition(input.text);
}

// Moves the focus in a fixed order: the handle, the blur, the text input area, then the focus
// event. Blur handlers therefore already see the new element as focused.
void UiSystem::SetFocus(Element* element) {
    Element* previous = focused.Get();
    if (element == previous)
        return;
    focused = element;
    if (previous) {
        previous->SetState(PseudoState::Focus, false);
        BlurEvent event;
        event.related = element;
        previous->Send(event);
    }
    // Null fails the cast too, so losing the focus altogether also ends text input.
    if (!dynamic_cast<TextField*>(element))
        window.SetTextInputArea(std::nullopt);
    // A blur handler may have moved the focus again. The element then gets neither the state nor
    // the event.
    if (element && focused.Get() == element) {
        element->SetState(PseudoState::Focus, true);
        FocusEvent event;
        event.related = previous;
        element->Send(event);
    }
}

void UiSystem::MoveFocus(bool backwards) {
    Document* document = focused ? focused->OwnerDocument() : TopDocument();
    if (!document)
        return;
    // Tab order is the order in which Visit reaches the elements; it is collected afresh each
    // time, so changes to the tree need no upkeep.
    std::vector<Element*> order;
    document->Root().Visit([&](Element& element) {
        if (!element.IsDisplayed() || element.style.visibility == Visibility::Hidden)
            return true;
        if (element.IsFocusable() && element.IsEnabled())
            order.push_back(&element);
        return true;
    });
    if (order.empty())
        return;
    const auto current = std::ranges::find(order, focused.Get());
    std::size_t next = 0;
    if (current == order.end())
        next = backwards ? order.size() - 1 : 0;
    else {
        const std::size_t at = static_cast<std::size_t>(current - order.begin());
        // Wraps at both ends. With four elements, going back from index 0 gives (0 + 4 - 1) % 4 =
        // 3; adding the size first keeps the unsigned sum from going below zero.
        next = backwards ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
    }
    order[next]->Focus();
}

// Has to be called repeatedly, since the delay passes without any input event. A dismissed tip
// stays away until the pointer reaches another owner, and a pointer held down keeps one from
// opening.
void UiSystem::UpdateTooltip() {
    Element* owner = tooltipOwner.Get();
    // A tooltip goes with its element: when a screen closes or hides under it, so does the tooltip.
    const auto shown = [&] {
        const Document* ownerDocument = owner ? owner->OwnerDocument() : nullptr;
        return owner && owner->system == this && owner->IsDisplayed() && ownerDocument && ownerDocument->IsVisible();
    };
    if (tooltipDocument && !shown())
        HideTooltip();
    if (!owner || tooltipDocument || tooltipDismissed || owner->system != this)
        return;
    const bool pressing = std::ranges::any_of(pointers, [](const auto& entry) { return entry.second.down; });
    if (!pressing && Now() - hoverSince >= kTooltipDelay && owner->IsDisplayed())
        ShowTooltip(*owner);
}

void UiSystem::ShowTooltip(Element& owner) {
    Document* ownerDocument = owner.OwnerDocument();
    if (!ownerDocument)
        return;
    // The tip is a document of its own, so the owner's style sheets and root classes are copied to
    // it for the same rules to match.
    Document& layer = Create("tooltip", kTooltipOrder);
    tooltipDocument = &layer;
    for (const auto& sheet : ownerDocument->StyleSheets())
        layer.AddStyleSheet(sheet);
    for (const std::string& name : ownerDocument->Root().Classes())
        layer.Root().AddClass(name);
    Tooltip& tip = layer.Root().Add<Tooltip>();
    tip.SetText(owner.Tooltip());
    const Rect bound = owner.WorldBound();
    tip.SetInlineStyle("position", "absolute");
    const Vec2 window = Vec2(size) / scale;
    // Below the element, or above it near the bottom of the window.
    const bool above = bound.Max().y + 40 > window.y;
    tip.SetInlineStyle("left", fmt::format("{}px", bound.Center().x));
    // Leaves a gap of 6. In a window 600 high, an element from 540 to 570 has 570 + 40 > 600, so
    // the tip goes above with a bottom of 600 - 540 + 6 = 66, which puts its lower edge at 534.
    tip.SetInlineStyle(above ? "bottom" : "top",
                       fmt::format("{}px", above ? window.y - bound.y + 6 : bound.Max().y + 6));
    // The percentage is of the tip's own width, known only after layout; this centres it on the
    // left offset set above.
    tip.SetInlineStyle("translate", "-50% 0");
    // The root is as large as the window and lies on top, so it would otherwise take every hit
    // meant for the documents below.
    layer.Root().SetPicking(PickingMode::Ignore);
}

void UiSystem::HideTooltip() {
    // The pointer is cleared before closing, so anything that runs during the close finds no
    // tooltip.
    if (Document* layer = std::exchange(tooltipDocument, nullptr))
        Close(*layer);
    // Restarts the delay even if no tip was open, so a press or a turn of the wheel postpones the
    // next one.
    hoverSince = Now();
}

} // namespace soma::ui
