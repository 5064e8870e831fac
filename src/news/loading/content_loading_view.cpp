/*
 * Drives the bar, the step markers and the rotating hint with cancellable coroutines. ShowView
 * finds the elements, empties the bar and starts the hints; HideView cancels all of it. The value
 * in displayed comes from SetProgress, a timed fill or an auto-fill, and the two fills share one
 * cancellation source, so that starting one ends the other. A separate watch polls displayed and
 * starts the auto-fill once it stops moving. Element handles can go empty, so they are looked up
 * again or tested before use.
 */
#include "news/loading/content_loading_view.h"

#include "engine/core/waits.h"
#include "engine/ui/label.h"

#include <cmath>

namespace soma {
namespace {

float FrameSeconds() {
    return MainLoop::Current().Time().deltaTime;
}

// The engine's idea of "approximately equal": within a millionth of the larger value.
bool NearlyEqual(float a, float b) {
    return std::abs(a - b) <= std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-12f);
}

} // namespace

ContentLoadingView::ContentLoadingView(ViewContext context, Random& random)
    : ScreenView(std::move(context)), random(random) {
    EnsureElements();
}

ContentLoadingView::~ContentLoadingView() {
    // The routines read and write members of this object across their waits, so they are cancelled
    // before those members go.
    progressRoutine.Cancel();
    stallWatch.Cancel();
    hintRoutine.Cancel();
}

void ContentLoadingView::Destroy() {
    HideView();
    ScreenView::Destroy();
}

int ContentLoadingView::StepOf(float value) {
    if (value < 0.1f)
        return 0;
    if (value < 0.3f)
        return 1;
    if (value < 0.6f)
        return 2;
    if (value < 0.8f)
        return 3;
    return 4;
}

void ContentLoadingView::EnsureElements() {
    ui::Document* document = FindDocument();
    if (!document)
        return;
    ui::Element& root = document->Root();
    // The search is skipped only while the root is the same and the fill, status, hint and all
    // five steps are held; a document that lacks one of them is searched again at each call.
    const bool complete = fill && status && hint && std::ranges::all_of(steps, [](const auto& step) { return !!step; });
    if (lastRoot == &root && complete)
        return;
    lastRoot = &root;
    ui::Element* found = root.Find(kContainerName);
    container = found ? found : &root;
    fill = root.Find(kFillName);
    status = root.Find<ui::Label>(kStatusName);
    hint = root.Find<ui::Label>(kHintName);
    for (int index = 0; index < kStepCount; ++index)
        steps[index] = root.Find(fmt::format("{}{}", kStepPrefix, index));
    // The step shown before the tree was found again is shown again.
    const int step = currentStep >= 0 ? std::min(currentStep, kStepCount - 1) : 0;
    for (int index = 0; index < kStepCount; ++index)
        if (steps[index])
            steps[index]->SetClass(kCurrentStepClass, index == step);
    currentStep = step;
}

void ContentLoadingView::SetVisible(bool visible) {
    if (ui::Document* document = FindDocument()) {
        document->Root().SetDisplayed(visible);
        if (container && container.Get() != &document->Root())
            container->SetDisplayed(visible);
    }
}

void ContentLoadingView::ShowView() {
    if (!FindDocument())
        return;
    Activate();
    GetDocument().SetOpacity(1);
    EnsureElements();
    SetVisible(true);

    if (container) {
        // The shown class comes a millisecond after the entering one, so that the two states are
        // applied apart. The number lets a callback from an earlier show, or from a view hidden
        // since, find itself outdated and do nothing.
        const int generation = ++showGeneration;
        container->RemoveClass(kShownClass);
        container->AddClass(kEnteringClass);
        entrance.Cancel();
        entrance = container->Schedule(
            [this, generation] {
                if (generation == showGeneration && container)
                    container->AddClass(kShownClass);
            },
            Seconds(0.001));
    }

    ResetProgress();
    // Without hints their card is left out rather than shown empty.
    if (ui::Element* card = FindElement(kHintCardName))
        card->SetDisplayed(!hints.empty());
    if (hint && !hints.empty()) {
        ShowRandomHint();
        hint->SetOpacity(1);
    }
    hintTask = HintRotationAsync(hint && !hints.empty(), hintRoutine.Renew());
}

void ContentLoadingView::HideView() {
    hintRoutine.Cancel();
    StopProgressRoutine();
    stallWatch.Cancel();
    entrance.Cancel();
    ++showGeneration;
    autoFilling = false;
    SetVisible(false);
    if (ui::Document* document = FindDocument())
        document->SetVisible(false);
}

void ContentLoadingView::SetHints(std::vector<std::string> texts) {
    hints = std::move(texts);
}

void ContentLoadingView::SetStatus(std::string_view text) {
    EnsureElements();
    if (status)
        status->SetText(std::string(text));
}

void ContentLoadingView::SetTitle(std::string_view text) {
    if (auto* title = FindElement<ui::Label>(kTitleName))
        title->SetText(std::string(text));
}

void ContentLoadingView::SetProgress(float value) {
    // With the bar at 0.5, a value of 0.3 leaves it at 0.5; with the bar at 0.9, a value of 0.2 is
    // taken and the bar goes back. What an auto-fill has added counts too, so real progress of 0.4
    // does not pull the bar back from 0.6.
    if (displayed < kSteadyBelow && displayed > value)
        value = displayed;
    if (autoFilling) {
        StopProgressRoutine();
        autoFilling = false;
    }
    displayed = std::clamp(value, 0.0f, 1.0f);
    DrawProgress(displayed);
}

void ContentLoadingView::ResetProgress() {
    StopProgressRoutine();
    autoFilling = false;
    displayed = 0;
    EnsureElements();
    DrawProgress(0);
    if (status)
        status->SetText("");
    stallTask = StallWatchAsync(stallWatch.Renew());
}

void ContentLoadingView::AnimateProgress(Seconds duration) {
    StopProgressRoutine();
    // What it replaces was an auto-fill, if anything: the timed fill is not one, and real progress leaves it running.
    autoFilling = false;
    progressTask = TimedProgressAsync(duration, progressRoutine.Renew());
}

void ContentLoadingView::DrawProgress(float value) {
    if (!fill)
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    fill->SetWidth(ui::Length::Percent(value * 100));
    MarkStep(StepOf(value));
}

void ContentLoadingView::MarkStep(int index) {
    EnsureElements();
    if (std::ranges::none_of(steps, [](const auto& step) { return !!step; }))
        return;
    // DrawProgress comes here on each frame of a fill, so the classes are touched only when the
    // step changes.
    if (index < 0 || index >= kStepCount || index == currentStep)
        return;
    for (int other = 0; other < kStepCount; ++other)
        if (steps[other])
            steps[other]->SetClass(kCurrentStepClass, other == index);
    currentStep = index;
}

void ContentLoadingView::ClearSteps() {
    EnsureElements();
    for (const Handle<ui::Element>& step : steps)
        if (step)
            step->RemoveClass(kCurrentStepClass);
    // With -1 here the next MarkStep(0) counts as a change, which ResetSteps needs to mark the
    // first step again.
    currentStep = -1;
}

void ContentLoadingView::ResetSteps() {
    ClearSteps();
    MarkStep(0);
}

void ContentLoadingView::StopProgressRoutine() {
    progressRoutine.Cancel();
}

void ContentLoadingView::ShowRandomHint() {
    if (hint && !hints.empty())
        hint->SetText(hints[static_cast<std::size_t>(random.Range(0, static_cast<int>(hints.size())))]);
}

// The time counts from the check that last saw the bar move: at 0.5 s a check, six checks without
// movement make up the 3 s. The watch ends once it has started an auto-fill, and ResetProgress
// starts a new one.
Task<> ContentLoadingView::StallWatchAsync(CancellationToken token) {
    float last = displayed;
    Seconds elapsed{};
    while (true) {
        co_await Delay(kStallCheck, token);
        elapsed += kStallCheck;
        if (!NearlyEqual(displayed, last)) {
            last = displayed;
            elapsed = Seconds(0);
        }
        if (elapsed >= kStallLimit && !autoFilling) {
            StopProgressRoutine();
            progressTask = AutoFillAsync(progressRoutine.Renew());
            co_return;
        }
    }
}

// The line is fixed by the value at the start: from 0.4 the bar stands at 0.7 after 3 of the 6 s
// and at 1 at the end. Whoever stops the fill early, such as SetProgress or HideView, clears
// autoFilling itself.
Task<> ContentLoadingView::AutoFillAsync(CancellationToken token) {
    autoFilling = true;
    const float start = displayed;
    const float length = static_cast<float>(kAutoFillDuration.count());
    float elapsed = 0;
    while (elapsed < length && displayed < 1) {
        co_await NextFrame(token);
        elapsed += FrameSeconds();
        displayed = start + (1 - start) * std::clamp(elapsed / length, 0.0f, 1.0f);
        DrawProgress(displayed);
    }
    autoFilling = false;
}

Task<> ContentLoadingView::TimedProgressAsync(Seconds duration, CancellationToken token) {
    const float length = static_cast<float>(duration.count());
    float elapsed = 0;
    while (elapsed < length) {
        co_await NextFrame(token);
        elapsed += FrameSeconds();
        float share = std::clamp(elapsed / length, 0.0f, 1.0f);
        // The bar waits for the clock to catch up: over 10 s with 0.5 already shown, it stands at
        // 0.5 until 5 s have passed and then moves on. As displayed is read anew on each frame, a
        // SetProgress in between raises that floor.
        if (displayed < kSteadyBelow)
            share = std::max(share, displayed);
        displayed = share;
        DrawProgress(displayed);
    }
}

Task<> ContentLoadingView::HintRotationAsync(bool firstShown, CancellationToken token) {
    if (!hint)
        co_return;
    // The hint of the show stays for a whole hold, rather than being swapped for another at once.
    bool shown = firstShown;
    while (true) {
        if (!shown) {
            // When the show had no hints, firstShown is false and the routine ends here on its
            // first pass with an empty line.
            if (hints.empty()) {
                hint->SetText("");
                co_return;
            }
            ShowRandomHint();
            co_await FadeHintAsync(0, 1, token);
        }
        shown = false;
        co_await Delay(kHintHold, token);
        co_await FadeHintAsync(1, 0, token);
        if (!hint)
            co_return;
    }
}

Task<> ContentLoadingView::FadeHintAsync(float from, float to, CancellationToken token) {
    const float length = static_cast<float>(kHintFade.count());
    float elapsed = 0;
    while (hint && elapsed < length) {
        co_await NextFrame(token);
        elapsed += FrameSeconds();
        if (hint)
            hint->SetOpacity(from + (to - from) * std::clamp(elapsed / length, 0.0f, 1.0f));
    }
    if (hint)
        hint->SetOpacity(to);
}

} // namespace soma
