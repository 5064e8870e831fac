// The yes-or-no question over every screen. Its answer is a task: true for yes, false for no, and false as well for a
// question that a newer one replaced, so that nobody waits for ever.
#pragma once

#include "ui/screen_view.h"

namespace soma {

class ConfirmDialogView final : public ScreenView {
public:
    explicit ConfirmDialogView(ViewContext context);
    ~ConfirmDialogView() override;

    // Blank texts show the dialog's own question and title.
    Task<bool> ShowAsync(std::string question = {}, std::string title = {});
    // Shows it at once, without a fade.
    void Show() override;
    // A pending answer becomes false, here and when the dialog goes.
    void Hide() override;
    void Destroy() override;

    Signal<> confirmed;
    Signal<> cancelled;

private:
    void Answer(bool yes);

    std::optional<TaskCompletionSource<bool>> pending;
    Connections connections;
};

} // namespace soma
