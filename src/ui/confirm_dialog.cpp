/*
 * Keeps the open question as a completion source in `pending` and hands its task to the caller.
 * The buttons, Escape, hiding, destruction and a newer question all complete that source, so no
 * waiter is left hanging. An answer from the user also raises one of the two signals, after the
 * task has its result.
 */
#include "ui/confirm_dialog.h"

#include "engine/text/text.h"
#include "engine/ui/label.h"
#include "ui/texts.h"

namespace soma {
namespace {

struct DialogText {
    std::string_view element;
    TextKey key;
};

constexpr std::array<DialogText, 4> kTexts{{
    {"confirm-title", "confirm.title"_text},
    {"confirm-question", "confirm.question"_text},
    {"confirm-yes", "confirm.yes"_text},
    {"confirm-no", "confirm.no"_text},
}};

} // namespace

ConfirmDialogView::ConfirmDialogView(ViewContext context) : ScreenView(std::move(context)) {
    connections += BindClick("confirm-yes", [this] { Answer(true); });
    connections += BindClick("confirm-no", [this] { Answer(false); });
    connections += Root().On<ui::KeyDownEvent>([this](ui::KeyDownEvent& event) {
        // Escape counts as no, but only while the dialog shows; otherwise a key press would raise
        // `cancelled` without a question.
        if (IsShowing() && event.key == Key::Escape)
            Answer(false);
    });
}

ConfirmDialogView::~ConfirmDialogView() {
    if (pending)
        pending->SetResult(false);
}

Task<bool> ConfirmDialogView::ShowAsync(std::string question, std::string title) {
    if (pending)
        pending->SetResult(false);
    pending.emplace();
    const Task<bool> answer = pending->GetTask();
    Show();
    // The dialog's own texts are written at every showing, so that a question passed by an earlier
    // caller does not stay on the labels. Texts that are not blank then replace them.
    for (const DialogText& text : kTexts)
        if (auto* label = FindElement<ui::Label>(text.element))
            label->SetText(Tr(Localization(), text.key));
    if (auto* label = FindElement<ui::Label>("confirm-question"); label && !text::IsBlank(question))
        label->SetText(std::move(question));
    if (auto* label = FindElement<ui::Label>("confirm-title"); label && !text::IsBlank(title))
        label->SetText(std::move(title));
    return answer;
}

void ConfirmDialogView::Show() {
    Activate();
    GetDocument().SetOpacity(1);
    if (ReportsScreenView() && Reporter())
        Reporter()->ReportScreen(Name());
}

void ConfirmDialogView::Hide() {
    ScreenView::Hide();
    if (pending)
        std::exchange(pending, std::nullopt)->SetResult(false);
}

void ConfirmDialogView::Destroy() {
    if (pending)
        std::exchange(pending, std::nullopt)->SetResult(false);
    ScreenView::Destroy();
}

void ConfirmDialogView::Answer(bool yes) {
    // The base class's Hide() is called on purpose: this class's own would complete the question
    // with false before a yes could reach it.
    ScreenView::Hide();
    if (pending)
        std::exchange(pending, std::nullopt)->SetResult(yes);
    if (yes)
        confirmed.Raise();
    else
        cancelled.Raise();
}

} // namespace soma
