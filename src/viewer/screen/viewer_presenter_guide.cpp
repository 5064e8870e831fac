// The gesture guide: rotate, then move, then zoom, each step filled by the amount of its gesture, then a closing panel.
// While it runs the program is in guided mode.
#include "services/records/camera_tuning.h"
#include "viewer/input/viewer_input.h"
#include "viewer/platform_profile.h"
#include "viewer/screen/guided_mode_flag.h"
#include "viewer/screen/viewer_presenter.h"

namespace soma {
namespace {

// What each step teaches.
enum class GuideGesture { Rotate, Move, Zoom };

struct GuideStepContent {
    GuideGesture gesture;
    ViewerPresenter::Text title;
    ViewerPresenter::Text touch;
    ViewerPresenter::Text pointer;
};

constexpr std::array<GuideStepContent, ViewerPresenter::kGuideStepCount> kGuideSteps{{
    {GuideGesture::Rotate,
     {"viewer.guide.step1.title", "Rotate the model"},
     {"viewer.guide.step1.touch", "Drag with one finger to turn the body."},
     {"viewer.guide.step1.pointer", "Drag with the left mouse button to turn the body."}},
    {GuideGesture::Move,
     {"viewer.guide.step2.title", "Move the model"},
     {"viewer.guide.step2.touch", "Drag with two fingers to move the body."},
     {"viewer.guide.step2.pointer", "Drag with the right mouse button to move the body."}},
    {GuideGesture::Zoom,
     {"viewer.guide.step3.title", "Zoom in and out"},
     {"viewer.guide.step3.touch", "Pinch with two fingers to come closer."},
     {"viewer.guide.step3.pointer", "Turn the mouse wheel to come closer."}},
}};

// The amount that a sample adds to a step, and the amount that completes it.
struct StepMeasure {
    float amount;
    float threshold;
};

StepMeasure Measure(GuideGesture taught, const InputFrame& gesture) {
    switch (taught) {
    case GuideGesture::Rotate:
        return {glm::length(gesture.rotate), ViewerPresenter::kRotateThreshold};
    case GuideGesture::Move:
        return {ViewerPresenter::kPanFactor * glm::length(gesture.pan), ViewerPresenter::kPanThreshold};
    case GuideGesture::Zoom:
        return {ViewerPresenter::kZoomFactor * std::abs(gesture.zoom), ViewerPresenter::kZoomThreshold};
    }
    return {};
}

// "Step {0} of {1}" with its numbers; a pattern that does not format is shown as it stands.
std::string FormatPattern(const std::string& pattern, int first, int second = 0) {
    try {
        return fmt::format(fmt::runtime(pattern), first, second);
    } catch (const fmt::format_error&) {
        return pattern;
    }
}

} // namespace

void ViewerPresenter::StartGestureGuide() {
    if (guideActive)
        return;
    EnterGuidedMode();
    guideActive = true;
    guideCompleted = false;
    guideStep = -1;
    guideProgress = 0;
    guideGesture = inputEvents.gesture.Connect([this](const InputFrame& gesture) { OnGuideGesture(gesture); });
    view.ShowGuide(GetTextOr(kGuideIntro));
    AdvanceGuideStep();
}

void ViewerPresenter::StopGestureGuide() {
    guideGesture.Disconnect();
    guideActive = false;
    guideCompleted = false;
    guideStep = -1;
    guideProgress = 0;
    guidedMode.SetGuidedMode(false);
    view.HideGuide();
    view.SetGuidedViewMode(false);
}

void ViewerPresenter::AdvanceGuideStep() {
    const int previous = guideStep++;
    if (previous >= kGuideStepCount - 1) {
        guideCompleted = true;
        guideGesture.Disconnect();
        view.ShowGuideCompletion(GetTextOr(kGuideDoneTitle), GetTextOr(kGuideDoneText), GetTextOr(kGuideDoneButton));
        return;
    }
    guideProgress = 0;
    const GuideStepContent& texts = kGuideSteps[static_cast<std::size_t>(guideStep)];
    const std::string label = FormatPattern(GetTextOr(kGuideStepLabel), guideStep + 1, kGuideStepCount);
    const std::string titleFallback = FormatPattern(std::string(kGuideStepTitle.fallback), guideStep + 1);
    const std::string title = GetTextOr({texts.title.key, titleFallback});
    const bool touch = platformProfile && platformProfile->UseTouchTuning();
    const std::string body = GetTextOr(touch ? texts.touch : texts.pointer);
    view.ShowGuideStep(label, title, body);
    view.ResetGuideProgress();
}

void ViewerPresenter::OnGuideGesture(const InputFrame& gesture) {
    if (!guideActive || guideCompleted || guideStep < 0)
        return;
    const StepMeasure measure = Measure(kGuideSteps[static_cast<std::size_t>(guideStep)].gesture, gesture);
    if (measure.amount <= 0)
        return;
    guideProgress += measure.amount;
    view.SetGuideProgress(guideProgress / measure.threshold);
    if (guideProgress >= measure.threshold)
        AdvanceGuideStep();
}

} // namespace soma
