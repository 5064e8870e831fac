/*
 * Turns a button and a callback into one click listener that reports first and calls second.
 */
#include "ui/button_binder.h"

#include "services/analytics/event_reporter.h"
#include "services/log/log_service.h"

namespace soma {

Connection BindButtonClick(ui::Element* button, std::function<void()> callback, IEventReporter* reporter,
                           ILogService* log) {
    if (!button) {
        if (log)
            log->Warning("A click was to be bound to a button that is not there");
        return {};
    }
    // The reporter is kept as a plain pointer and must outlive the connection; a null one just
    // skips the report.
    return button->OnClick([name = button->Name(), callback = std::move(callback), reporter] {
        if (reporter)
            reporter->ReportClick(name);
        if (callback)
            callback();
    });
}

} // namespace soma
