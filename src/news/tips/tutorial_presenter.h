// The tips panel: three lessons, turn, move and zoom, each a page whose bar fills as the user performs the gesture on
// the model; after the last, a finished page. The viewer is in guided mode while the panel shows. Coming back to the
// panel through the back stack goes on with the lesson where it was. It takes a TipsPanelArgs. Main thread only.
#pragma once

#include "news/tips/tips_panel_view.h"
#include "services/records/camera_tuning.h"
#include "ui/screen_presenter.h"
#include "ui/tips_panel_args.h"
#include "viewer/input/viewer_input.h"
#include "viewer/screen/guided_mode_flag.h"

namespace soma {

// One lesson: which page it shows, how much a frame's gesture counts and how much it takes.
class TutorialStep {
public:
    struct Rule {
        int page;
        // The amount one frame adds.
        float (*amount)(const InputFrame& frame);
        float goal;
    };

    TutorialStep(TipsPanelView& view, Rule rule) : view(view), rule(rule) {}

    void Start();
    void OnGesture(const InputFrame& frame);
    bool IsComplete() const { return total >= rule.goal; }
    float Total() const { return total; }
    float Share() const { return total / rule.goal; }

    // Turning counts the drag's length; moving twice its length; zooming ten times the wheel's turn.
    static std::vector<TutorialStep> Lessons(TipsPanelView& view);

private:
    TipsPanelView& view;
    Rule rule;
    float total = 0;
};

class TutorialPresenter final : public ScreenPresenterOf<TipsPanelArgs> {
public:
    TutorialPresenter(TipsPanelView& view, INavigationService& navigation, ILogService& log, GuidedModeFlag& guided,
                      IViewerInputEvents* input);

    void OnNavigatedTo(const TipsPanelArgs& args) override;
    void OnNavigatedFrom() override;

    // -1 before the first lesson.
    int StepIndex() const { return index; }
    bool IsFinished() const { return finished; }
    const std::vector<TutorialStep>& Steps() const { return steps; }

protected:
    void OnDispose() override;

private:
    void NextStep();
    void OnGesture(const InputFrame& frame);
    void Close();

    TipsPanelView& view;
    GuidedModeFlag& guided;
    IViewerInputEvents* input;
    std::vector<TutorialStep> steps;
    int index = -1;
    bool finished = false;
    Connections showing;
};

} // namespace soma
