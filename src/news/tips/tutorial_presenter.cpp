/*
 * Runs the gesture lessons one after another over the tips card while guided mode is on. Each
 * gesture from the viewer goes to the current step, which adds it to a total and moves the bar; a
 * complete step leads to the next, and after the last the finished page is shown. Steps, index and
 * finished outlive a hidden screen, so a return can pick up where the lesson stood.
 */
#include "news/tips/tutorial_presenter.h"

#include "viewer/screen/viewer_entry_args.h"

#include <glm/geometric.hpp>

namespace soma {

// ResetFinished must precede ShowPage, which draws nothing while the view is finished.
void TutorialStep::Start() {
    total = 0;
    view.SetPage(rule.page);
    view.ResetFinished();
    view.ShowPage();
    view.ShowProgress();
}

// The total is not capped here; the view clamps the share. A rotation of length 50 adds 50 / 500,
// a tenth of the bar.
void TutorialStep::OnGesture(const InputFrame& frame) {
    total += rule.amount(frame);
    view.SetProgress(total / rule.goal);
}

// Lengths and absolute values make movement in opposite directions add up instead of cancelling.
// The factors weigh the input: a pan distance of 50 counts double and reaches the goal of 100.
std::vector<TutorialStep> TutorialStep::Lessons(TipsPanelView& view) {
    return {
        {view, {0, [](const InputFrame& frame) { return glm::length(frame.rotate); }, 500}},
        {view, {1, [](const InputFrame& frame) { return glm::length(frame.pan) * 2; }, 100}},
        {view, {2, [](const InputFrame& frame) { return std::abs(frame.zoom) * 10; }, 100}},
    };
}

TutorialPresenter::TutorialPresenter(TipsPanelView& view, INavigationService& navigation, ILogService& log,
                                     GuidedModeFlag& guided, IViewerInputEvents* input)
    : ScreenPresenterOf(navigation, log), view(view), guided(guided), input(input) {}

void TutorialPresenter::OnNavigatedTo(const TipsPanelArgs& args) {
    // Dropped first, so a repeated navigation does not connect the handlers twice.
    showing.Clear();
    guided.SetGuidedMode(true);
    view.Show();
    showing += view.closeRequested.Connect([this] { Close(); });
    showing += view.finishRequested.Connect([this] {
        if (finished)
            Close();
    });
    if (input)
        showing += input->gesture.Connect([this](const InputFrame& frame) { OnGesture(frame); });
    // A presenter made anew for another window shape comes back without its lessons: they start over.
    if (!args.returning || steps.empty()) {
        steps = TutorialStep::Lessons(view);
        // NextStep increments before use, so -1 leads to lesson 0.
        index = -1;
        finished = false;
        NextStep();
    } else if (finished) {
        view.ShowFinished();
    } else if (index >= 0 && index < static_cast<int>(steps.size())) {
        // The view was hidden and shows its page again, with the bar where the lesson stood.
        view.SetPage(index);
        view.ResetFinished();
        view.ShowPage();
        // ShowProgress is not called here, as it would put the bar back to 0%.
        view.SetProgress(steps[index].Share());
    }
}

void TutorialPresenter::OnNavigatedFrom() {
    showing.Clear();
    view.Hide();
    guided.SetGuidedMode(false);
}

void TutorialPresenter::OnDispose() {
    showing.Clear();
}

void TutorialPresenter::NextStep() {
    if (++index < static_cast<int>(steps.size()))
        return steps[index].Start();
    finished = true;
    view.ShowFinished();
}

void TutorialPresenter::OnGesture(const InputFrame& frame) {
    if (finished || index < 0 || index >= static_cast<int>(steps.size()))
        return;
    steps[index].OnGesture(frame);
    if (steps[index].IsComplete())
        NextStep();
}

// With no screen to go back to, the viewer is opened with skipGuide set.
void TutorialPresenter::Close() {
    if (navigation.CanGoBack())
        navigation.GoBack();
    else
        navigation.Open<ViewerView>(ViewerEntryArgs{.skipGuide = true});
}

} // namespace soma
