// A yes-or-no panel inside a screen's own document, faded in and out. Its answer is a task: true for yes, false for
// no, and false as well for a question that a newer one replaced and for one whose panel went away, so that nobody
// waits for ever. Main thread only; the view that shows it holds it.
#pragma once

#include "engine/core/task.h"
#include "ui/element_fader.h"

namespace soma {

class IEventReporter;
class ILogService;

class ConfirmPanel {
public:
    struct Parts {
        std::string_view panelName;
        std::string_view yesName;
        std::string_view noName;
    };

    ConfirmPanel() = default;
    ~ConfirmPanel();
    ConfirmPanel(const ConfirmPanel&) = delete;
    ConfirmPanel& operator=(const ConfirmPanel&) = delete;

    // Finds the panel and its buttons below the root and binds the buttons; a pending question is answered false.
    void Bind(ui::Element& root, Parts parts, IEventReporter* reporter, ILogService* log);
    // Shows the panel; the question asked before it, if any, is answered false.
    Task<bool> ShowAsync();
    // Hides the panel and answers the pending question.
    void Answer(bool yes);
    bool IsOpen() const { return fader.IsShown(); }
    bool IsPending() const { return pending.has_value(); }

private:
    void Complete(bool yes);

    ElementFader fader;
    std::optional<TaskCompletionSource<bool>> pending;
    Connection watch;
    Connections buttons;
};

} // namespace soma
