/*
 * Implements the tree that documents are made of: parents own their children through shared
 * pointers, and children point back with a plain pointer that is cleared on removal. Each element
 * has a Yoga node, and AdoptChild and DetachChild change both child lists together, so that
 * indices agree. Changes here do not style, lay out or draw at once; they set flags and leave
 * requests with the UiSystem, which an element knows only while attached. Without a system,
 * requests for layout and painting are dropped, while schedules wait for Attach.
 */
#include "engine/ui/element.h"

#include "engine/ui/document.h"
#include "engine/ui/element_internals.h"
#include "engine/ui/event_dispatch.h"
#include "engine/ui/style/style_values.h"
#include "engine/ui/ui_system.h"

namespace soma::ui {

Element::Element() : layout(std::make_unique<LayoutNode>(SharedLayoutConfig())) {
    // Lets a Yoga callback, which is handed only the node, get back to its element.
    YGNodeSetContext(layout->node, this);
}

Element::~Element() {
    MarkDestroyed();
    // The actions' captures go with the element, though their items may live on.
    for (const auto& weak : schedules)
        if (const auto state = weak.lock()) {
            state->finished = true;
            state->action = nullptr;
        }
    // The children's nodes are freed with them; ours must not point to theirs meanwhile.
    YGNodeRemoveAllChildren(layout->node);
    // Children that are held elsewhere live on and must not point to a parent that is gone.
    for (const auto& child : children)
        child->parent = nullptr;
}

// Returns false for an unknown name or an unfit value, which DocumentReader turns into an error;
// bad "style" text throws instead. A subclass takes its own names first and passes the rest on, as
// DropDown does.
bool Element::SetAttribute(std::string_view attribute, std::string_view value) {
    const auto flag = [&](bool& field) {
        if (value != "true" && value != "false")
            return false;
        field = value == "true";
        return true;
    };
    if (attribute == "name") {
        SetName(std::string(value));
    } else if (attribute == "class") {
        for (const std::string_view part : SplitValue(value))
            AddClass(part);
    } else if (attribute == "style") {
        for (const Declaration& declaration : ParseDeclarations(value, "style", 0))
            SetInlineStyle(declaration.property, declaration.value);
    } else if (attribute == "enabled") {
        // Read into a local, because the change has to go through SetEnabled to reach the elements
        // below.
        bool enabled = true;
        if (!flag(enabled))
            return false;
        SetEnabled(enabled);
    } else if (attribute == "focusable") {
        return flag(focusable);
    } else if (attribute == "picking") {
        if (value != "position" && value != "ignore")
            return false;
        picking = value == "ignore" ? PickingMode::Ignore : PickingMode::Position;
    } else if (attribute == "tooltip") {
        tooltip = value;
    } else {
        return false;
    }
    return true;
}

// The tree.

Element& Element::Add(std::shared_ptr<Element> child) {
    Element& container = ContentContainer();
    // Insert asks the container for its own content container once more, so a content container
    // has to give itself.
    return container.Insert(container.children.size(), std::move(child));
}

Element& Element::Insert(std::size_t index, std::shared_ptr<Element> child) {
    if (!child)
        throw std::invalid_argument("A null element cannot be added");
    Element& container = ContentContainer();
    // Contains is true for the element itself too, so no cycle can arise. In a cycle the walks up
    // the parents would not end.
    if (child->Contains(container))
        throw std::invalid_argument("An element cannot be added below itself");
    // The index counts places before the move. With A, B, C, inserting A at 2 means before C;
    // taking A out moves C to 1, so the index becomes 1.
    if (child->parent == &container && child->IndexInParent() < index)
        --index;
    if (child->parent)
        child->RemoveFromParent();
    container.AdoptChild(child, std::min(index, container.children.size()));
    return *child;
}

void Element::AdoptChild(const std::shared_ptr<Element>& child, std::size_t index) {
    // Yoga allows no children on a node with a measure function, so it goes before the first child
    // comes.
    if (children.empty())
        YGNodeSetMeasureFunc(layout->node, nullptr);
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), child);
    // Set before the calls below: Attach marks the ancestors for restyling, and
    // UpdateDisabledState reads from them whether the child is enabled.
    child->parent = this;
    YGNodeInsertChild(layout->node, child->layout->node, index);
    child->Attach(system);
    child->UpdateDisabledState();
    if (system)
        system->layoutNeeded = true;
}

void Element::DetachChild(std::size_t index) {
    // A share of its own, since erasing the entry could otherwise destroy the child halfway
    // through.
    const std::shared_ptr<Element> child = children[index];
    // Told while the child still hangs in the tree, with its parent and system in place.
    if (system)
        system->ElementDetached(*child);
    YGNodeRemoveChild(layout->node, child->layout->node);
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent = nullptr;
    child->Attach(nullptr);
    // The element is a leaf again, so its node may have a measure function once more.
    if (children.empty())
        LayoutAccess::SyncMeasure(*this);
    if (system)
        system->layoutNeeded = true;
}

std::shared_ptr<Element> Element::RemoveFromParent() {
    if (!parent)
        return nullptr;
    // Taken before the detach, which drops the parent's share. If the caller ignores the result
    // and nobody else holds the element, it is destroyed.
    std::shared_ptr<Element> self = Share(*this);
    parent->DetachChild(IndexInParent());
    return self;
}

void Element::Clear() {
    Element& container = ContentContainer();
    // Goes from the back, so no remaining child has to move up.
    while (!container.children.empty())
        container.DetachChild(container.children.size() - 1);
}

void Element::BringToFront() {
    if (parent && IndexInParent() + 1 != parent->children.size()) {
        Element& owner = *parent;
        owner.AdoptChild(RemoveFromParent(), owner.children.size());
    }
}

void Element::SendToBack() {
    if (parent && IndexInParent() != 0) {
        // Kept aside because RemoveFromParent clears the parent.
        Element& owner = *parent;
        owner.AdoptChild(RemoveFromParent(), 0);
    }
}

std::size_t Element::IndexInParent() const {
    // An element without a parent gives 0 like a first child, so callers test the parent where it
    // matters.
    if (!parent)
        return 0;
    const auto found = std::ranges::find(parent->children, this, &std::shared_ptr<Element>::get);
    return static_cast<std::size_t>(found - parent->children.begin());
}

bool Element::Contains(const Element& other) const {
    for (const Element* element = &other; element; element = element->parent)
        if (element == this)
            return true;
    return false;
}

Document* Element::OwnerDocument() const {
    // Only the top of a tree knows the document; a tree outside of one gives null.
    const Element* root = this;
    while (root->parent)
        root = root->parent;
    return root->document;
}

void Element::Attach(UiSystem* value) {
    Visit([value](Element& element) {
        element.system = value;
        // listedIn is kept through a detach, so an element that leaves and comes back to the same
        // system does not get its items listed twice.
        if (value)
            for (const auto& weak : element.schedules)
                if (const auto state = weak.lock(); state && state->listedIn != value) {
                    state->listedIn = value;
                    value->schedules.push_back(weak);
                }
        return true;
    });
    // Which rules apply depends on the place in the tree, so everything below is styled anew.
    MarkRestyle(true);
}

// Names and classes.

void Element::SetName(std::string value) {
    if (value != name) {
        name = std::move(value);
        // A selector may name an ancestor, so elements below can change as well.
        MarkRestyle(true);
    }
}

bool Element::HasClass(std::string_view className) const {
    return std::ranges::find(classes, className) != classes.end();
}

void Element::AddClass(std::string_view className) {
    SetClass(className, true);
}

void Element::RemoveClass(std::string_view className) {
    SetClass(className, false);
}

void Element::SetClass(std::string_view className, bool enabled) {
    const auto found = std::ranges::find(classes, className);
    // Asking for what is already so, or for an empty name, costs no restyle.
    if (enabled == (found != classes.end()) || className.empty())
        return;
    if (enabled)
        classes.emplace_back(className);
    else
        classes.erase(found);
    MarkRestyle(true);
}

// Queries.

bool Element::Visit(const std::function<bool(Element&)>& visitor) {
    // Visits an element before its children. A false from the visitor ends the whole walk, not
    // just this branch.
    if (!visitor(*this))
        return false;
    // A copy, so that the visitor may change the tree.
    for (const auto children = this->children; const auto& child : children)
        if (!child->Visit(visitor))
            return false;
    return true;
}

namespace {

// An empty field matches anything, so an empty query takes every element.
bool Matches(const Element& element, const ElementQuery& query) {
    return (query.name.empty() || element.Name() == query.name) &&
           (query.className.empty() || element.HasClass(query.className)) &&
           (query.type.empty() || element.TypeName() == query.type);
}

} // namespace

Element* Element::FindFirst(const ElementQuery& query) {
    Element* found = nullptr;
    // The search begins with this element, which can itself be the result.
    Visit([&](Element& element) {
        if (Matches(element, query))
            found = &element;
        return !found;
    });
    return found;
}

std::vector<Element*> Element::FindAll(const ElementQuery& query) {
    std::vector<Element*> found;
    Visit([&](Element& element) {
        if (Matches(element, query))
            found.push_back(&element);
        return true;
    });
    return found;
}

// States.

void Element::SetEnabled(bool enabled) {
    if (enabled != enabledSelf) {
        enabledSelf = enabled;
        UpdateDisabledState();
    }
}

bool Element::IsEnabled() const {
    // enabledSelf is not touched by ancestors: a button disabled on its own stays so when its
    // panel is enabled again.
    for (const Element* element = this; element; element = element->parent)
        if (!element->enabledSelf)
            return false;
    return true;
}

void Element::UpdateDisabledState() {
    const bool enabled = IsEnabled();
    Visit([&, enabled](Element& element) {
        // When the starting element is disabled all below it are too, which saves the walk up the
        // parents for each.
        const bool elementEnabled = enabled && element.IsEnabled();
        element.SetState(PseudoState::Disabled, !elementEnabled);
        // The focus may not stay on an element that Focus would now refuse.
        if (!elementEnabled && element.HasFocus())
            element.Blur();
        return true;
    });
}

void Element::SetState(PseudoState state, bool enabled) {
    const auto bit = static_cast<PseudoStates>(state);
    if (((states & bit) != 0) != enabled) {
        // The bit is known to differ, so flipping it gives the state asked for.
        states = static_cast<PseudoStates>(states ^ bit);
        // Only the rules that test the state, and that could match the element, can change a style: hovering a
        // button restyles the button, not the panel around it.
        const Document* owner = OwnerDocument();
        // Without a document there are no sheets to ask, so the whole subtree is marked.
        if (!owner) {
            MarkRestyle(true);
            return;
        }
        StateReach reach;
        for (const auto& sheet : owner->StyleSheets()) {
            // Asked after the bit has changed. The answers are joined, so one sheet that reaches
            // below is enough to mark the subtree.
            const StateReach more = sheet->ReachOfStateChange(*this, bit);
            reach.self = reach.self || more.self;
            reach.below = reach.below || more.below;
        }
        if (reach.self || reach.below)
            MarkRestyle(reach.below);
    }
}

void Element::Focus() {
    // A request that fails one of these tests is dropped silently, and the focus stays where it
    // was.
    if (system && focusable && IsEnabled() && IsDisplayed())
        system->SetFocus(this);
}

void Element::Blur() {
    if (system && HasFocus())
        system->SetFocus(nullptr);
}

// Style.

void Element::SetInlineStyle(std::string_view property, std::string_view value) {
    // The value is tried on a scratch style, so a bad one throws here and leaves the element as it
    // was. One with var( is checked for its property name only, as its final text depends on
    // custom properties; those take any text.
    if (!property.starts_with("--")) {
        ComputedStyle scratch;
        if (!IsKnownProperty(property))
            throw std::invalid_argument(fmt::format("Unknown style property \"{}\"", property));
        if (value.find("var(") == std::string_view::npos && !ApplyProperty(scratch, property, value))
            throw std::invalid_argument(fmt::format("\"{}\" is not a value of \"{}\"", value, property));
    }
    const auto found = std::ranges::find(inlineStyle, property, &Declaration::property);
    if (found != inlineStyle.end()) {
        // An equal value marks nothing, so code that sets a style during layout, as Tooltip does,
        // need not cause another restyle.
        if (found->value == value)
            return;
        found->value = value;
    } else {
        inlineStyle.push_back({std::string(property), std::string(value), 0});
    }
    // Elements below may use a custom property through var(), so they are marked with it.
    MarkRestyle(property.starts_with("--"));
}

void Element::ClearInlineStyle(std::string_view property) {
    if (std::erase_if(inlineStyle, [&](const Declaration& declaration) { return declaration.property == property; }))
        MarkRestyle(property.starts_with("--"));
}

std::optional<std::string> Element::InlineStyle(std::string_view property) const {
    const auto found = std::ranges::find(inlineStyle, property, &Declaration::property);
    if (found == inlineStyle.end())
        return std::nullopt;
    return found->value;
}

void Element::SetOpacity(float opacity) {
    // Goes through style text and so through the checks of SetInlineStyle; 1.7 is written as "1".
    SetInlineStyle("opacity", fmt::format("{}", Clamp01(opacity)));
}

void Element::SetTranslate(Vec2 pixels) {
    SetInlineStyle("translate", fmt::format("{}px {}px", pixels.x, pixels.y));
}

namespace {

// Writes a length as style text: 50 percent gives "50%", 12 pixels "12px".
std::string FormatLength(Length length) {
    switch (length.unit) {
    case Length::Unit::Auto:
        return "auto";
    case Length::Unit::Percent:
        return fmt::format("{}%", length.value);
    case Length::Unit::Pixels:
        break;
    }
    return fmt::format("{}px", length.value);
}

} // namespace

void Element::SetWidth(Length width) {
    SetInlineStyle("width", FormatLength(width));
}

void Element::SetHeight(Length height) {
    SetInlineStyle("height", FormatLength(height));
}

std::optional<std::string> Element::CustomProperty(std::string_view property) const {
    if (!customProperties)
        return std::nullopt;
    const auto found = customProperties->find(property);
    if (found == customProperties->end())
        return std::nullopt;
    return found->second;
}

bool Element::IsDisplayed() const {
    // Reads the computed style, so a display set inline counts only after the next styling.
    for (const Element* element = this; element; element = element->parent)
        if (element->style.display == Display::None)
            return false;
    return true;
}

void Element::MarkRestyle(bool subtree) {
    needsRestyle = true;
    // A wider request is not narrowed by a later one for the element alone.
    subtreeNeedsRestyle = subtreeNeedsRestyle || subtree;
    // Stops at the first ancestor that is already marked, relying on all those above it being
    // marked too. Code that clears the flags must keep this so, or a change deep in the tree would
    // go unnoticed.
    for (Element* ancestor = parent; ancestor && !ancestor->descendantNeedsRestyle; ancestor = ancestor->parent)
        ancestor->descendantNeedsRestyle = true;
}

void Element::MarkRepaint() {
    if (system)
        system->repaintRequests.emplace_back(this);
}

void Element::MarkPositionsChanged() {
    if (system)
        system->layoutNeeded = true;
}

void Element::MarkMeasureDirty() {
    // Yoga takes the dirty mark only on a leaf with a measure function, hence the tests.
    if (children.empty() && HasMeasure() && YGNodeHasMeasureFunc(layout->node))
        YGNodeMarkDirty(layout->node);
    if (system) {
        system->layoutNeeded = true;
        if (HasMeasure())
            system->minimumRequests.emplace_back(this);
    }
    MarkRepaint();
}

UiSystem* Element::System() const {
    return system;
}

float Element::DisplayScale() const {
    return system ? system->Scale() : 1;
}

Seconds Element::Now() const {
    return system ? system->Now() : Seconds(0);
}

// Geometry.

Rect Element::WorldBound() const {
    // A NaN position is handed on for the caller to see; the minimum and maximum below could hide
    // it.
    if (std::isnan(box.x))
        return box;
    const float scale = DisplayScale();
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    // The transform works in scaled pixels: at scale 2 a corner at 10 goes in as 20, and with a
    // shift of 6 comes back as 13. All four corners are needed, since a rotation can make any of
    // them the outermost.
    for (const Vec2 corner : {box.Min(), Vec2(box.Max().x, box.y), box.Max(), Vec2(box.x, box.Max().y)}) {
        const Vec2 point = world.Apply(corner * scale) / scale;
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Vec2 Element::LocalToWorld(Vec2 local) const {
    const float scale = DisplayScale();
    return world.Apply((box.Min() + local) * scale) / scale;
}

Vec2 Element::WorldToLocal(Vec2 point) const {
    const float scale = DisplayScale();
    // A transform without an inverse, such as a scale of 0, is replaced by the identity.
    const Vec2 inBox = world.Inverse().value_or(Affine{}).Apply(point * scale) / scale;
    return inBox - box.Min();
}

// Events.

Signal<Event&>& Element::HandlersFor(std::type_index type, Phase phase) {
    // Held by pointer, so a signal keeps its address when other event types are added.
    auto& entry = handlers[type];
    if (!entry)
        entry = std::make_unique<Handlers>();
    return (*entry)[static_cast<std::size_t>(phase)];
}

// Makes no entry, unlike HandlersFor, and treats a signal that has lost its handlers as none.
const Signal<Event&>* Element::FindHandlers(std::type_index type, Phase phase) const {
    const auto found = handlers.find(type);
    if (found == handlers.end())
        return nullptr;
    const Signal<Event&>& signal = (*found->second)[static_cast<std::size_t>(phase)];
    return signal.HasHandlers() ? &signal : nullptr;
}

void Element::Send(Event& event) {
    EventDispatch::Dispatch(event, *this);
}

void Element::CapturePointer(int pointerId) {
    // Takes the capture over from whichever element had it, and makes an entry for a pointer not
    // seen before.
    if (system)
        system->pointers[pointerId].capture = this;
}

void Element::ReleasePointer(int pointerId) {
    // Only the holder can let go, so a late release does not take the capture from its next owner.
    if (system && HasPointerCapture(pointerId))
        system->pointers[pointerId].capture = nullptr;
}

bool Element::HasPointerCapture(int pointerId) const {
    if (!system)
        return false;
    // Looked up with find, because a mere question must not add an entry.
    const auto found = system->pointers.find(pointerId);
    return found != system->pointers.end() && found->second.capture.Get() == this;
}

// Scheduling.

ScheduledItem Element::Schedule(std::function<void()> action, Seconds delay, std::optional<Seconds> interval) {
    auto state = std::make_shared<ScheduledState>();
    state->element = this;
    state->action = std::move(action);
    state->delay = std::max(delay, Seconds(0));
    state->interval = interval ? std::optional(std::max(*interval, Seconds(0))) : std::nullopt;
    // The element keeps weak references, so states that nobody holds any more are swept out here
    // before the list grows.
    std::erase_if(schedules, [](const auto& weak) { return weak.expired(); });
    schedules.push_back(state);
    // Without a system the item waits in the element's own list, and Attach passes it on later.
    if (system) {
        state->listedIn = system;
        system->schedules.push_back(state);
    }
    return ScheduledItem(state);
}

ScheduledItem& ScheduledItem::operator=(ScheduledItem&& other) noexcept {
    // Assigning over an item cancels what it held. Without this test an item moved onto itself
    // would cancel its own action.
    if (this != &other) {
        Cancel();
        state = std::move(other.state);
    }
    return *this;
}

void ScheduledItem::Pause() {
    if (state)
        state->paused = true;
}

void ScheduledItem::Resume() {
    // Clears the old due time and the marks of its progress, so the item begins afresh. One that
    // is not paused is left alone, so its timing is not disturbed.
    if (state && state->paused) {
        state->paused = false;
        state->due.reset();
        state->armed = state->started = false;
    }
}

void ScheduledItem::Cancel() {
    if (state) {
        // A running action is held by the system until it returns.
        state->finished = true;
        state->action = nullptr;
    }
}

bool ScheduledItem::IsActive() const {
    // A paused item is still active; one whose element has been destroyed is not.
    return state && !state->finished && state->element;
}

void ScheduledItems::operator+=(ScheduledItem item) {
    // Drops ended items, or a holder that schedules again and again would grow without limit.
    // Closing the gaps move-assigns items, which cancels what they overwrite, but those are ended
    // or already moved from.
    std::erase_if(held, [](const ScheduledItem& each) { return !each.IsActive(); });
    held.push_back(std::move(item));
}

std::size_t ScheduledItems::ActiveCount() const {
    return static_cast<std::size_t>(std::ranges::count_if(held, &ScheduledItem::IsActive));
}

} // namespace soma::ui
