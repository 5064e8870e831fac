// The gesture guide: rotate, then move, then zoom, each step filled by the amount of its gesture, then a closing panel.
// While it runs the program is in guided mode.
#include "services/records/camera_tuning.h"
#include "viewer/input/viewer_input.h"
#include "viewer/platform_profile.h"
#include "viewer/screen/guided_mode_flag.h"
#include "viewer/screen/viewer_presenter.h"
#include "viewer/viewer_context.h"

namespace soma {
namespace {

// What each step teaches.
enum class GuideGesture { Rotate, Move, Zoom };

struct GuideStepContent {
    GuideGesture gesture;
    TextKey title;
    TextKey touch;
    TextKey pointer;
};

constexpr std::array<GuideStepContent, ViewerPresenter::kGuideStepCount> kGuideSteps{{
    {GuideGesture::Rotate, "viewer.guide.step1.title"_text, "viewer.guide.step1.touch"_text,
     "viewer.guide.step1.pointer"_text},
    {GuideGesture::Move, "viewer.guide.step2.title"_text, "viewer.guide.step2.touch"_text,
     "viewer.guide.step2.pointer"_text},
    {GuideGesture::Zoom, "viewer.guide.step3.title"_text, "viewer.guide.step3.touch"_text,
     "viewer.guide.step3.pointer"_text},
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

// The names of the steps that frame the model after the guide, for the log of a failure.
constexpr std::string_view kGuideEndInsets = "the insets after the guide";
constexpr std::string_view kGuideEndFraming = "the framing after the guide";

// "Step {0} of {1}" with its numbers; a pattern that does not format is shown as it stands.
std::string FormatPattern(const std::string& pattern, int first, int second = 0) {
    try {
        return fmt::format(fmt::runtime(pattern), first, second);
    } catch (const fmt::format_error&) {
        return pattern;
    }
}

GuideMotion MotionOf(GuideGesture gesture) {
    switch (gesture) {
    case GuideGesture::Rotate:
        return GuideMotion::Turn;
    case GuideGesture::Move:
        return GuideMotion::Move;
    case GuideGesture::Zoom:
        return GuideMotion::Zoom;
    }
    return GuideMotion::Turn;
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
    view.ShowGuide(Tr(localization, kGuideIntro));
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

void ViewerPresenter::LeaveGestureGuide() {
    StopGestureGuide();
    // The steps had the user turn, move and zoom the model out of its place: it comes back to the start pose, framed
    // as on entry, rather than staying turned to wherever the last gesture left it.
    // Framed as an entry frames it, once the chrome that the guide hid is back and its insets are known.
    viewer.Camera().Controller().ResetView();
    ApplyFramingInsets();
    ScheduleFramingInsets(std::string(kGuideEndInsets));
    Start(RunGuardedAsync([this] { return FrameSelectionAndLogAsync(); }, std::string(kGuideEndFraming)));
}

void ViewerPresenter::AdvanceGuideStep() {
    const int previous = guideStep++;
    if (previous >= kGuideStepCount - 1) {
        guideCompleted = true;
        guideGesture.Disconnect();
        view.ShowGuideCompletion(Tr(localization, kGuideDoneTitle), Tr(localization, kGuideDoneText),
                                 Tr(localization, kGuideDoneButton));
        return;
    }
    guideProgress = 0;
    const GuideStepContent& texts = kGuideSteps[static_cast<std::size_t>(guideStep)];
    const std::string label = FormatPattern(Tr(localization, kGuideStepLabel), guideStep + 1, kGuideStepCount);
    const std::string title = Tr(localization, texts.title);
    const bool touch = platformProfile && platformProfile->UseTouchTuning();
    const std::string body = Tr(localization, touch ? texts.touch : texts.pointer);
    view.ShowGuideStep(label, title, body, MotionOf(texts.gesture));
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
