/*
 * Runs a busy overlay with a turning spinner and, when the settings allow them, hints in random
 * order. Show renews the cancellation token and starts the loops that carry it; Stop renews it
 * again, so that they end on Hide or Destroy. The hints are texts of the interface, and the pool
 * is a shuffled copy of them, used up through nextIndex and then shuffled anew. lastShown carries
 * over from one round to the next, to keep a hint from following itself.
 */
#include "ui/random_entry_widget.h"

#include "engine/core/waits.h"
#include "engine/text/text.h"
#include "engine/ui/label.h"
#include "ui/texts.h"

namespace soma {
namespace {

struct AppearStep {
    std::string_view element;
    std::string_view startClass;
    std::string_view shownClass;
    Seconds delay;
};

// The hint card gets its shown class 39 ms after the panel.
constexpr std::array<AppearStep, 2> kAppearSteps{{
    {"busy-panel", "busy-panel-start", "busy-panel-shown", Seconds(0.001)},
    {"busy-hint-card", "busy-hint-card-start", "busy-hint-card-shown", Seconds(0.04)},
}};

// Wraps an angle into (-360, 360) the way the spinner turns.
float Turn(float angle, float by) {
    // 350 turned by 20 gives 370 and so 10; -350 turned by -20 gives -10. One correction is enough
    // as long as a step is at most 360 degrees.
    angle += by;
    if (angle >= 360)
        angle -= 360;
    if (angle <= -360)
        angle += 360;
    return angle;
}

} // namespace

RandomEntryWidget::RandomEntryWidget(ViewContext context, Random& random, IUserSettings* settings, ThemeService* theme)
    : ScreenView(std::move(context)), random(random), settings(settings), theme(theme) {}

RandomEntryWidget::~RandomEntryWidget() {
    // The loops use this object's members, so they are cancelled here too, for a widget that goes
    // without Hide or Destroy.
    running.Cancel();
}

const std::array<std::string, RandomEntryWidget::kHintCount>& RandomEntryWidget::HintKeys() {
    static const std::array<std::string, kHintCount> keys = [] {
        std::array<std::string, kHintCount> made;
        for (std::size_t index = 0; index < kHintCount; ++index)
            made[index] = fmt::format("hint.{}", index + 1);
        return made;
    }();
    return keys;
}

void RandomEntryWidget::Show() {
    if (!FindDocument())
        return;
    Activate();
    GetDocument().SetOpacity(1);
    ApplyTheme();
    if (Localization() && !languageFollowing)
        languageFollowing = Localization()->languageChanged.Connect([this] { OnLanguageChanged(); });

    const bool hintsEnabled = !settings || settings->Values().showHints;
    if (auto* fixed = FindElement("busy-fixed"))
        fixed->SetDisplayed(!hintsEnabled);
    if (auto* card = FindElement("busy-hint-card"))
        card->SetDisplayed(hintsEnabled);

    // Renewed even when the overlay is showing already; a second spinner loop beside the first
    // would turn the rings twice per frame.
    const CancellationToken token = running.Renew();
    if (hintsEnabled) {
        if (!hintsBuilt)
            BuildHints();
        EnsurePool();
        // The first hint is put up here, as the rotation starts with a wait.
        ShowNextHint();
        rotation = HintRotationAsync(token);
    }
    StartAppear();
    if (FindElement("busy-spinner"))
        spinner = SpinnerRotationAsync(token);
}

void RandomEntryWidget::Hide() {
    Stop();
    ScreenView::Hide();
}

void RandomEntryWidget::Destroy() {
    Stop();
    ScreenView::Destroy();
}

void RandomEntryWidget::Stop() {
    running.Renew();
    languageFollowing.Disconnect();
}

void RandomEntryWidget::ApplyTheme() {
    if (!theme)
        return;
    // The theme service's own value comes first, then the stored setting, then the light theme.
    const Theme current = theme->Current().value_or(settings ? settings->Values().theme : Theme::Light);
    ThemeService::ApplyThemeClasses(Root(), current);
}

void RandomEntryWidget::BuildHints() {
    hints.clear();
    hints.reserve(kHintCount);
    if (ILocalizationService* localization = Localization())
        for (const std::string& key : HintKeys())
            hints.push_back(Tr(*localization, TextKey::Made(key)));
    // Set even when there is no localization and the list is empty, so the next Show does not try
    // again; ShowNextHint then leaves the label alone.
    hintsBuilt = true;
}

void RandomEntryWidget::Reshuffle(bool avoidRepeat) {
    pool = hints;
    nextIndex = 0;
    // Also guards size() - 1 below, which would wrap around for an empty pool.
    if (pool.empty())
        return;
    // A Fisher-Yates shuffle from the back. The upper end given to Range is taken as exclusive:
    // with five hints the first step swaps place 4 with one of 0 to 4. A single hint skips the
    // loop.
    for (std::size_t n = pool.size() - 1; n >= 1; --n)
        std::swap(pool[n], pool[static_cast<std::size_t>(random.Range(0, static_cast<int>(n) + 1))]);
    // When the new round would open with the hint shown last, that hint changes places with one
    // further back. A lone hint has nothing to swap with and repeats.
    if (avoidRepeat && lastShown && pool.size() > 1 && pool.front() == *lastShown)
        std::swap(pool[0], pool[static_cast<std::size_t>(random.Range(1, static_cast<int>(pool.size())))]);
}

void RandomEntryWidget::EnsurePool() {
    if (!hints.empty() && (pool.empty() || nextIndex >= pool.size()))
        Reshuffle(lastShown.has_value());
}

void RandomEntryWidget::ShowNextHint() {
    auto* label = FindElement<ui::Label>("busy-hint");
    if (!label || pool.empty())
        return;
    if (nextIndex >= pool.size())
        Reshuffle(true);
    lastShown = pool[nextIndex++];
    label->SetText(*lastShown);
    label->RemoveClass(kHiddenHintClass);
}

void RandomEntryWidget::StartAppear() {
    // A callback left from an earlier Show finds the counter moved on and does nothing, so it
    // cannot end the new start look too soon.
    const int generation = ++appearGeneration;
    for (const AppearStep& step : kAppearSteps) {
        ui::Element* element = FindElement(step.element);
        if (!element)
            continue;
        // Put back to the start look, with the shown class added only after the delay, so that the
        // appearance plays at each Show.
        element->RemoveClass(step.shownClass);
        element->AddClass(step.startClass);
        ScheduleOn(
            *element,
            [this, element = Handle<ui::Element>(element), shown = step.shownClass, generation] {
                if (element && generation == appearGeneration)
                    element->AddClass(shown);
            },
            step.delay);
    }
}

void RandomEntryWidget::OnLanguageChanged() {
    // The pool holds texts and not keys, so both lists are made again, and a visible overlay
    // changes its hint at once instead of waiting for the rotation.
    BuildHints();
    Reshuffle(true);
    if (IsActive())
        ShowNextHint();
}

Task<> RandomEntryWidget::HintRotationAsync(CancellationToken token) {
    co_await Delay(kHintDuration, token);
    for (;;) {
        if (auto* label = FindElement("busy-hint"))
            label->AddClass(kHiddenHintClass);
        // The text is changed only after the fade, while the label carries the hidden class;
        // ShowNextHint takes the class off. The loop has no exit of its own and relies on the
        // token in its waits.
        co_await Delay(kHintFade, token);
        EnsurePool();
        ShowNextHint();
        co_await Delay(kHintDuration, token);
    }
}

Task<> RandomEntryWidget::SpinnerRotationAsync(CancellationToken token) {
    for (;;) {
        const float delta = MainLoop::Current().Time().unscaledDeltaTime;
        // The speed is per second and scaled by the frame's time: a frame of 0.02 s turns a
        // fiftieth of it. The angles are members, so the next Show goes on from where the rings
        // stopped.
        ringOneAngle = Turn(ringOneAngle, kRingOneSpeed * delta);
        ringTwoAngle = Turn(ringTwoAngle, kRingTwoSpeed * delta);
        if (auto* ring = FindElement("busy-ring-1"))
            ring->SetInlineStyle("rotate", fmt::format("{}deg", ringOneAngle));
        if (auto* ring = FindElement("busy-ring-2"))
            ring->SetInlineStyle("rotate", fmt::format("{}deg", ringTwoAngle));
        co_await NextFrame(token);
    }
}

} // namespace soma
