// Carries an event from the root down to its target and back up, then runs the default actions. Private to the UI
// engine.
#pragma once

#include "engine/ui/element.h"

namespace soma::ui {

class EventDispatch {
public:
    // Elements stay alive for the whole of the dispatch, even when a handler takes them out of the tree.
    static void Dispatch(Event& event, Element& target);
    // Only the target's own handlers, as for entering, leaving and geometry.
    static bool HasHandlers(const Element& element, std::type_index type);
};

} // namespace soma::ui
