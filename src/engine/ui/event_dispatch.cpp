/*
 * Carries an event from the topmost ancestor down to its target and back up, then offers it to the
 * default actions. The path is fixed first, so handlers that change the tree do not reroute it.
 */
#include "engine/ui/event_dispatch.h"

#include "engine/ui/element_internals.h"

namespace soma::ui {

void EventDispatch::Dispatch(Event& event, Element& target) {
    std::vector<std::shared_ptr<Element>> path;
    for (Element* element = &target; element; element = element->Parent())
        path.push_back(Share(*element));
    std::ranges::reverse(path);
    event.target = &target;
    const std::type_index type = typeid(event);

    const auto run = [&](Element& element, Phase phase) {
        // Checked at each step, since an earlier handler may have disabled the element.
        if (event.IsInput() && !element.IsEnabled())
            return;
        const Signal<Event&>* handlers = element.FindHandlers(type, phase);
        if (!handlers)
            return;
        event.currentTarget = &element;
        event.phase = phase;
        handlers->RaiseAndLogFailures(event);
    };

    // On a path of three, handlers run at 0, 1, 2, then 2, 1, 0; without bubbling, only at 2, once
    // per phase.
    const std::size_t last = path.size() - 1;
    for (std::size_t index = 0; index <= last && !event.stopped; ++index)
        if (event.Bubbles() || index == last)
            run(*path[index], Phase::TrickleDown);
    for (std::size_t index = last + 1; index-- > 0 && !event.stopped;) {
        run(*path[index], Phase::Bubble);
        if (!event.Bubbles())
            break;
    }
    event.currentTarget = nullptr;

    if (event.defaultPrevented)
        return;
    // Stopping propagation does not prevent this, and even an event that does not bubble can reach
    // ancestors here.
    for (std::size_t index = last + 1; index-- > 0;) {
        Element& element = *path[index];
        if (event.IsInput() && !element.IsEnabled())
            continue;
        if (LayoutAccess::HandleDefault(element, event))
            break;
    }
}

bool EventDispatch::HasHandlers(const Element& element, std::type_index type) {
    return element.FindHandlers(type, Phase::Bubble) || element.FindHandlers(type, Phase::TrickleDown);
}

} // namespace soma::ui
