// The element tree of a user interface document. Main thread only. Elements are owned by their parents through
// std::shared_ptr and reached from outside by Handle, which reads as null once the element is gone; an element taken
// out of the tree inside one of its own handlers lives until the event has passed.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/ui/events.h"
#include "engine/ui/paint/canvas.h"
#include "engine/ui/style/computed_style.h"
#include "engine/ui/style/style_sheet.h"

#include <any>
#include <map>
#include <typeindex>

namespace soma::ui {

class Document;
class UiSystem;
struct LayoutNode;
struct ScheduledState;
struct Transition;

// Whether the pointer can hit the element itself (its children decide for themselves).
enum class PickingMode : std::uint8_t { Position, Ignore };

enum class MeasureMode : std::uint8_t { Undefined, Exactly, AtMost };

// What a query matches; an empty field matches anything.
struct ElementQuery {
    std::string_view name;
    std::string_view className;
    std::string_view type;
};

// An action that an element runs later, once or repeatedly. The item owns it: the action ends when the item is
// destroyed or cancelled, or when its element is, whichever comes first, so whoever captures itself in an action holds
// the item and cannot be called after it is gone. Moving keeps the action; assigning over an item cancels the old one.
class [[nodiscard]] ScheduledItem {
public:
    ScheduledItem() = default;
    explicit ScheduledItem(std::shared_ptr<ScheduledState> state) : state(std::move(state)) {}
    ScheduledItem(ScheduledItem&& other) noexcept = default;
    ScheduledItem& operator=(ScheduledItem&& other) noexcept;
    ScheduledItem(const ScheduledItem&) = delete;
    ScheduledItem& operator=(const ScheduledItem&) = delete;
    ~ScheduledItem() { Cancel(); }

    void Pause();
    // Runs it again, its delay counted from now.
    void Resume();
    void Cancel();
    // Neither cancelled nor done, and its element is alive; paused counts as active.
    bool IsActive() const;

private:
    std::shared_ptr<ScheduledState> state;
};

// The scheduled items of one owner, such as a view, which all end with it.
class ScheduledItems {
public:
    // Done and cancelled items are dropped as new ones come.
    void operator+=(ScheduledItem item);
    void CancelAll() { std::exchange(held, {}); }
    std::size_t ActiveCount() const;

private:
    std::vector<ScheduledItem> held;
};

// What an element needs to paint itself: its border box in physical pixels, before its transform.
struct PaintInfo {
    Rect box{};
    float scale = 1;
    Seconds now{};
};

class Element : public Object {
public:
    Element();
    ~Element() override;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // The name of the type in documents and selectors.
    virtual std::string_view TypeName() const { return "Container"; }
    // Sets an attribute as a document gives it; false for one the type does not have or a value it does not take.
    virtual bool SetAttribute(std::string_view attribute, std::string_view value);

    // The tree. Children added to an element go into its content container: itself, or a scroll view's content.
    Element* Parent() const { return parent; }
    const std::vector<std::shared_ptr<Element>>& Children() const { return children; }
    virtual Element& ContentContainer() { return *this; }
    Element& Add(std::shared_ptr<Element> child);
    template <std::derived_from<Element> T = Element, class... Args>
        requires std::constructible_from<T, Args...>
    T& Add(Args&&... args) {
        auto child = std::make_shared<T>(std::forward<Args>(args)...);
        T& added = *child;
        Add(std::move(child));
        return added;
    }
    // At an index of the content container's children; an index past the end appends.
    Element& Insert(std::size_t index, std::shared_ptr<Element> child);
    // Takes the element out of its parent; it is destroyed when nothing else holds it.
    std::shared_ptr<Element> RemoveFromParent();
    // Removes every child of the content container.
    void Clear();
    // Moves the element to the end of its siblings, where it paints over them, or to their start.
    void BringToFront();
    void SendToBack();
    std::size_t IndexInParent() const;
    // Whether the other element is this one or lies below it.
    bool Contains(const Element& other) const;
    Document* OwnerDocument() const;

    const std::string& Name() const { return name; }
    void SetName(std::string value);
    const std::vector<std::string>& Classes() const { return classes; }
    bool HasClass(std::string_view className) const;
    void AddClass(std::string_view className);
    void RemoveClass(std::string_view className);
    void SetClass(std::string_view className, bool enabled);
    void ToggleClass(std::string_view className) { SetClass(className, !HasClass(className)); }

    // The first element in document order, this one included, that matches; null when none does.
    Element* Find(std::string_view elementName) { return FindFirst({.name = elementName}); }
    template <std::derived_from<Element> T>
    T* Find(std::string_view elementName) {
        T* found = nullptr;
        Visit([&](Element& element) {
            if (!found && element.Name() == elementName)
                found = dynamic_cast<T*>(&element);
            return !found;
        });
        return found;
    }
    Element* FindFirst(const ElementQuery& query);
    std::vector<Element*> FindAll(const ElementQuery& query);
    template <std::derived_from<Element> T>
    std::vector<T*> FindAll(const ElementQuery& query = {}) {
        std::vector<T*> found;
        for (Element* element : FindAll(query))
            if (T* typed = dynamic_cast<T*>(element))
                found.push_back(typed);
        return found;
    }
    // Calls the visitor for this element and those below it in document order, until it returns false.
    bool Visit(const std::function<bool(Element&)>& visitor);

    // Disabling an element disables everything below it; a disabled element has the :disabled state.
    void SetEnabled(bool enabled);
    bool IsEnabledSelf() const { return enabledSelf; }
    bool IsEnabled() const;
    PickingMode Picking() const { return picking; }
    void SetPicking(PickingMode mode) { picking = mode; }
    bool IsFocusable() const { return focusable; }
    void SetFocusable(bool value) { focusable = value; }
    // Focus goes only to a focusable, enabled and displayed element of a visible document.
    void Focus();
    void Blur();
    bool HasFocus() const { return (states & static_cast<PseudoStates>(PseudoState::Focus)) != 0; }
    PseudoStates States() const { return states; }
    bool HasState(PseudoState state) const { return (states & static_cast<PseudoStates>(state)) != 0; }
    // Shown beside the element when the pointer rests on it.
    const std::string& Tooltip() const { return tooltip; }
    void SetTooltip(std::string text) { tooltip = std::move(text); }

    // Whatever the view wants to keep with the element.
    std::any userData;

    // Inline style wins over the sheets. Throws UiFileError for an unknown property or a value it does not take.
    void SetInlineStyle(std::string_view property, std::string_view value);
    // The sheets decide again.
    void ClearInlineStyle(std::string_view property);
    std::optional<std::string> InlineStyle(std::string_view property) const;
    // Inline shortcuts of the properties that views set most.
    void SetDisplayed(bool displayed) { SetInlineStyle("display", displayed ? "flex" : "none"); }
    void SetOpacity(float opacity);
    void SetTranslate(Vec2 pixels);
    void SetWidth(Length width);
    void SetHeight(Length height);

    // The resolved style; initial values until the element's first restyle in a document.
    const ComputedStyle& Style() const { return style; }
    // A custom property's resolved value, such as that of "--accent".
    std::optional<std::string> CustomProperty(std::string_view property) const;
    // Whether it and its ancestors are displayed; its visibility aside.
    bool IsDisplayed() const;

    // The border box in style pixels: relative to the parent, and in the window after the transforms of the element
    // and its ancestors. NaN before the first layout.
    Rect LayoutRect() const { return layoutRect; }
    Rect WorldBound() const;
    // The world position of a point given in the element's own box, in style pixels.
    Vec2 LocalToWorld(Vec2 local) const;
    Vec2 WorldToLocal(Vec2 world) const;

    // Handlers take the event or nothing. They run in the trickle-down or the bubbling phase; a handler on the
    // target itself runs in the phase it was registered for.
    template <std::derived_from<Event> E, class Handler>
    Connection On(Handler handler, Phase phase = Phase::Bubble) {
        return HandlersFor(typeid(E), phase).Connect([handler = std::move(handler)](Event& event) mutable {
            if (event.IsImmediatePropagationStopped())
                return;
            if constexpr (std::is_invocable_v<Handler&, E&>)
                handler(static_cast<E&>(event));
            else
                handler();
        });
    }
    Connection OnClick(std::function<void()> handler) { return On<ClickEvent>(std::move(handler)); }
    // Sends the event to this element as its target, through its ancestors. Returns whether the default action ran.
    void Send(Event& event);

    // Until released, the pointer's events go to this element, wherever the pointer is.
    void CapturePointer(int pointerId);
    void ReleasePointer(int pointerId);
    bool HasPointerCapture(int pointerId) const;

    // Runs the action once after the delay, then every `interval` when one is given, while the element is in a
    // document. A delay of 0 runs it after the next layout. It follows the engine's clock, and ends with the element
    // or with the item, whichever goes first.
    ScheduledItem Schedule(std::function<void()> action, Seconds delay = Seconds(0),
                           std::optional<Seconds> interval = std::nullopt);

protected:
    // Default actions, after the event's handlers, unless one prevented it. Called on the target and then on each
    // ancestor until one returns true.
    virtual bool HandleDefault(Event&) { return false; }

    // Elements that size themselves by their content, such as text; only while they have no children.
    virtual bool HasMeasure() const { return false; }
    virtual Vec2 Measure(float /*width*/, MeasureMode, float /*height*/, MeasureMode) { return {}; }
    // Tells layout that the content's size may have changed.
    void MarkMeasureDirty();
    // As an item of a row whose style leaves min-width auto, the least width of its border box in style pixels: what
    // it shows is not pressed narrower than that. None lets the row shrink it freely.
    virtual std::optional<float> AutomaticMinimumWidth() { return std::nullopt; }

    // Paints what the element shows besides its box, before and after its children, in physical pixels.
    virtual void PaintContent(Canvas&, const PaintInfo&) {}
    virtual void PaintOverChildren(Canvas&, const PaintInfo&) {}
    // What the element's children are moved by, in style pixels: a scroll view's offset.
    virtual Vec2 ChildOffset() const { return {}; }
    // Tells the element that its resolved style or layout changed.
    virtual void OnStyleResolved() {}
    virtual void OnLayout() {}

    // Adds a child to this element itself, not to its content container: for the parts of a control.
    void AddPart(std::shared_ptr<Element> part) { AdoptChild(part, children.size()); }
    // From the element's untransformed place in the window to the window, in physical pixels.
    const Affine& WorldTransform() const { return world; }
    void MarkRepaint();
    // For elements whose children move without a new layout.
    void MarkPositionsChanged();
    void SetState(PseudoState state, bool enabled);
    UiSystem* System() const;
    float DisplayScale() const;
    Seconds Now() const;

private:
    friend class UiSystem;
    friend class Document;
    friend class EventDispatch;
    friend struct LayoutAccess;

    using Handlers = std::array<Signal<Event&>, 2>;

    Signal<Event&>& HandlersFor(std::type_index type, Phase phase);
    const Signal<Event&>* FindHandlers(std::type_index type, Phase phase) const;
    void MarkRestyle(bool subtree);
    void Attach(UiSystem* system);
    void AdoptChild(const std::shared_ptr<Element>& child, std::size_t index);
    void DetachChild(std::size_t index);
    void UpdateDisabledState();

    UiSystem* system = nullptr;
    Document* document = nullptr; // Of a document's root only.
    Element* parent = nullptr;
    std::vector<std::shared_ptr<Element>> children;
    std::string name;
    std::vector<std::string> classes;
    std::vector<Declaration> inlineStyle;
    bool enabledSelf = true;
    bool focusable = false;
    PickingMode picking = PickingMode::Position;
    PseudoStates states = 0;
    std::string tooltip;

    // Kept up to date by the system.
    ComputedStyle style;
    ComputedStyle targetStyle; // Before transitions.
    std::shared_ptr<const std::map<std::string, std::string, std::less<>>> customProperties;
    std::vector<Transition> transitions;
    bool styled = false;
    bool needsRestyle = true;           // Its own declarations changed.
    bool subtreeNeedsRestyle = true;    // Its classes or states changed, which selectors below it may test.
    bool descendantNeedsRestyle = true; // Some element below it needs one of the above.
    std::unique_ptr<LayoutNode> layout;
    Rect layoutRect{kUndefined, kUndefined, kUndefined, kUndefined};
    Rect box{kUndefined, kUndefined, kUndefined, kUndefined}; // In the window before transforms, style pixels.
    Affine transform;                                         // Its own, about its centre, in physical pixels.
    Affine world;                                             // From box coordinates to physical window pixels.
    Rect visualBounds{};                                      // Physical pixels, shadows included.
    Rect subtreeBounds{};
    bool laidOut = false;
    std::map<std::type_index, std::unique_ptr<Handlers>> handlers;
    // Its items, owned by their ScheduledItem; each ends with the element.
    std::vector<std::weak_ptr<ScheduledState>> schedules;
};

} // namespace soma::ui
