/*
 * Ties a question's task to a fading panel: ShowAsync() opens both, and Complete() is the one
 * place where the task gets its result. Completing without a pending question does nothing, so
 * binding, asking and destruction can all call it first.
 */
#include "ui/confirm_panel.h"

#include "engine/core/main_loop.h"
#include "ui/button_binder.h"

namespace soma {

ConfirmPanel::~ConfirmPanel() {
    Complete(false);
}

void ConfirmPanel::Bind(ui::Element& root, Parts parts, IEventReporter* reporter, ILogService* log) {
    Complete(false);
    // Old listeners go before new ones are bound, so that one click cannot answer twice after a
    // second Bind().
    buttons.Clear();
    ui::Element* panel = root.Find(parts.panelName);
    fader.Attach(panel);
    if (!panel)
        return;
    panel->SetPicking(ui::PickingMode::Position);
    buttons += BindButtonClick(panel->Find(parts.yesName), [this] { Answer(true); }, reporter, log);
    buttons += BindButtonClick(panel->Find(parts.noName), [this] { Answer(false); }, reporter, log);
}

Task<bool> ConfirmPanel::ShowAsync() {
    Complete(false);
    pending.emplace();
    const Task<bool> answer = pending->GetTask();
    // Without a panel the caller gets a task that is already answered false.
    if (!fader.Element()) {
        Complete(false);
        return answer;
    }
    fader.Show();
    fader.Element()->BringToFront();
    // A panel destroyed with its document, or taken out of it, answers no.
    if (MainLoop* loop = MainLoop::Find())
        watch = loop->On(FramePhase::EndOfFrame, [this] {
            if (!fader.Element())
                Complete(false);
        });
    return answer;
}

void ConfirmPanel::Answer(bool yes) {
    // The fade-out only starts here; the waiter gets its answer without waiting for it to end.
    fader.Hide();
    Complete(yes);
}

void ConfirmPanel::Complete(bool yes) {
    watch = {};
    // Taken out first: a waiter may ask again from inside the completion.
    if (std::optional<TaskCompletionSource<bool>> answered = std::exchange(pending, std::nullopt))
        answered->SetResult(yes);
}

} // namespace soma
