// Binds a button's click to a callback, reporting the click under the button's name first. The connection it gives
// back is the undo: dropping it removes exactly that listener, and does nothing once the button is gone. A missing
// button binds nothing and is logged as a warning. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/element.h"

#include <functional>

namespace soma {

class IEventReporter;
class ILogService;

[[nodiscard]] Connection BindButtonClick(ui::Element* button, std::function<void()> callback, IEventReporter* reporter,
                                         ILogService* log);

} // namespace soma
