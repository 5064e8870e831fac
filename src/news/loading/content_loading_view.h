// The content-loading screen's view: a progress bar with five step markers, a status line and one loading hint at a
// time, unless hints are off. While real progress stalls for 3 s it fills the bar towards the end on its own, and real
// progress takes over again as soon as it comes. It shows and hides at once, without the screens' fade. Main thread
// only.
#pragma once

#include "engine/core/random.h"
#include "ui/screen_view.h"

namespace soma {

namespace ui {
class Label;
} // namespace ui

class ContentLoadingView final : public ScreenView {
public:
    static constexpr Seconds kHintHold{14};
    static constexpr Seconds kHintFade{0.5};
    static constexpr Seconds kStallCheck{0.5};
    static constexpr Seconds kStallLimit{3};
    static constexpr Seconds kAutoFillDuration{6};
    // Below this the bar never moves back; from it on a lower value is taken, as when a new stage starts over.
    static constexpr float kSteadyBelow = 0.85f;
    static constexpr int kStepCount = 5;

    static constexpr std::string_view kContainerName = "loading-panel";
    static constexpr std::string_view kFillName = "loading-fill";
    static constexpr std::string_view kStatusName = "loading-status";
    static constexpr std::string_view kTitleName = "loading-title";
    static constexpr std::string_view kHintName = "loading-hint";
    static constexpr std::string_view kHintCardName = "loading-tip";
    static constexpr std::string_view kStepPrefix = "loading-step-";
    static constexpr std::string_view kCurrentStepClass = "current-step";
    static constexpr std::string_view kEnteringClass = "loading-entering";
    static constexpr std::string_view kShownClass = "loading-shown";

    ContentLoadingView(ViewContext context, Random& random);
    ~ContentLoadingView() override;

    // Shown at once, its texts localised, with the entrance, an empty bar and a hint.
    void ShowView();
    // Hidden at once; every routine of the view ends.
    void HideView();
    void Destroy() override;

    // Used from the next show on.
    void SetHints(std::vector<std::string> texts);
    void SetStatus(std::string_view text);
    // The headline over the bar: what is being prepared.
    void SetTitle(std::string_view text);
    // See kSteadyBelow; an auto-fill in progress stops.
    void SetProgress(float value);
    // Back to an empty bar and no status, and the watch for a stall starts again.
    void ResetProgress();
    // Fills the bar over the duration, never below what it shows under kSteadyBelow; it replaces an auto-fill.
    void AnimateProgress(Seconds duration);
    void ClearSteps();
    void ResetSteps();

    // The step that a progress value marks: 0 below 0.1, 1 below 0.3, 2 below 0.6, 3 below 0.8, else 4.
    static int StepOf(float value);

    float DisplayedProgress() const { return displayed; }
    bool IsAutoFilling() const { return autoFilling; }
    // -1 for none.
    int CurrentStep() const { return currentStep; }
    const std::vector<std::string>& Hints() const { return hints; }

private:
    void EnsureElements();
    void SetVisible(bool visible);
    void DrawProgress(float value);
    void MarkStep(int index);
    void ShowRandomHint();
    void StopProgressRoutine();
    Task<> StallWatchAsync(CancellationToken token);
    Task<> AutoFillAsync(CancellationToken token);
    Task<> TimedProgressAsync(Seconds duration, CancellationToken token);
    Task<> HintRotationAsync(bool firstShown, CancellationToken token);
    Task<> FadeHintAsync(float from, float to, CancellationToken token);

    Random& random;
    const ui::Element* lastRoot = nullptr;
    Handle<ui::Element> container;
    Handle<ui::Element> fill;
    Handle<ui::Label> status;
    Handle<ui::Label> hint;
    std::array<Handle<ui::Element>, kStepCount> steps;
    int currentStep = -1;
    std::vector<std::string> hints;
    float displayed = 0;
    bool autoFilling = false;
    int showGeneration = 0;
    ui::ScheduledItem entrance;
    CancellationSource progressRoutine;
    CancellationSource stallWatch;
    CancellationSource hintRoutine;
    Task<> progressTask;
    Task<> stallTask;
    Task<> hintTask;
};

} // namespace soma
