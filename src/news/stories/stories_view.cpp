/*
 * Draws one story at a time with a bar for each, and turns time, presses and clicks into signals,
 * leaving the choice of the next story to whoever listens. SetStories fills the slides, ShowStory
 * draws one and starts its clock, and Tick fills the current bar until it is full and
 * nextRequested is raised. A press on a side zone pauses that clock, and its release either
 * resumes it or asks for the previous or next story. StopTimer is the shared reset of the clock,
 * the pause and the held pointer.
 */
#include "news/stories/stories_view.h"

#include "engine/ui/button.h"
#include "engine/ui/image_element.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"

#include <fmt/format.h>

namespace soma {

StoriesView::StoriesView(ViewContext context) : ScreenView(std::move(context)) {
    if (ui::Element* close = FindElement(kCloseName))
        connections += close->On<ui::ClickEvent>([this](ui::ClickEvent& event) {
            // The click is consumed even when the current story may not be dismissed; only the
            // request is held back.
            event.StopPropagation();
            if (currentDismissible)
                closeRequested.Raise();
        });
    if (ui::Element* action = FindElement(kActionName))
        connections += action->OnClick([this] { actionRequested.Raise(currentAction); });
    const std::pair<std::string_view, int> zones[] = {{kLeftZoneName, -1}, {kRightZoneName, +1}};
    for (const auto& [name, direction] : zones) {
        ui::Element* zone = FindElement(name);
        if (!zone)
            continue;
        connections += zone->On<ui::PointerDownEvent>(
            [this, zone = Handle<ui::Element>(*zone), direction](ui::PointerDownEvent& event) {
                if (zone)
                    OnZonePointerDown(event, *zone, direction);
            });
        connections += zone->On<ui::PointerUpEvent>([this](ui::PointerUpEvent& event) {
            if (OnZonePointerReleased(event.pointerId, false))
                event.StopPropagation();
        });
        connections += zone->On<ui::PointerCancelEvent>([this](ui::PointerCancelEvent& event) {
            if (OnZonePointerReleased(event.pointerId, true))
                event.StopPropagation();
        });
    }
    ShowEmptyState();
}

StoriesView::~StoriesView() = default;

// The scheduled tick and the handlers capture this, so both are ended before the base class tears
// the screen down.
void StoriesView::Destroy() {
    StopTimer();
    connections.Clear();
    ScreenView::Destroy();
}

void StoriesView::SetStories(std::vector<StorySlide> stories) {
    StopTimer();
    slides = std::move(stories);
    // Reset before BuildProgressBars, which reads it to decide which bars count as completed.
    current = 0;
    currentAction.clear();
    currentDismissible = true;
    if (ui::Element* host = FindElement(kHostName))
        host->Clear();
    BuildProgressBars();
}

void StoriesView::ShowStory(int index) {
    // Must come before the clamp: without slides the upper bound would be -1, below the lower one,
    // which std::clamp does not allow. With three slides, index 7 shows slide 2 and index -1 shows
    // slide 0.
    if (slides.empty())
        return ShowEmptyState();
    current = std::clamp(index, 0, StoryCount() - 1);
    const StorySlide& slide = slides[current];
    currentAction = slide.action;
    currentDismissible = slide.dismissible;
    const bool hasAction = !slide.action.empty();

    if (ui::Element* host = FindElement(kHostName)) {
        host->Clear();
        ui::Element& story = GetDocument().Instantiate(kStoryTemplate, *host);
        story.AddClass(slide.highlighted ? kHighlightedClass : kPlainClass);
        story.SetClass(kNoActionClass, !hasAction);
        if (auto* picture = story.Find<ui::ImageElement>("story-picture")) {
            // The aliasing pointer refers to the image inside the texture but shares ownership of
            // the whole texture, so the texture lives as long as the element keeps the image.
            if (slide.picture)
                picture->SetImage(std::shared_ptr<const Image>(slide.picture, &slide.picture->image));
            picture->SetDisplayed(slide.picture != nullptr);
        }
        if (ui::Element* glyph = story.Find("story-glyph"))
            glyph->SetDisplayed(slide.picture == nullptr);
        if (ui::Element* art = story.Find("story-art"); art && !slide.picture && !slide.imageClass.empty())
            art->AddClass(slide.imageClass);
        const std::pair<std::string_view, const std::string*> labels[] = {
            {"story-subtitle", &slide.subtitle}, {"story-title", &slide.title}, {"story-text", &slide.text}};
        for (const auto& [name, value] : labels)
            if (auto* label = story.Find<ui::Label>(name))
                label->SetText(*value);
    }
    if (ui::Element* area = Root().FindFirst({.className = kActionAreaClass}))
        area->SetClass(kHasActionClass, hasAction);
    if (ui::Element* close = FindElement(kCloseName))
        close->SetDisplayed(currentDismissible);
    if (auto* action = FindElement<ui::Button>(kActionName)) {
        action->SetText(slide.buttonText);
        action->SetClass(kShownClass, hasAction);
    }
    // The completed class is set only while bars are built, so a change of story needs new ones.
    // The timer starts last because its first tick already writes to them.
    BuildProgressBars();
    StartTimer();
}

void StoriesView::ShowEmptyState() {
    StopTimer();
    if (ui::Element* host = FindElement(kHostName))
        host->Clear();
    slides.clear();
    current = 0;
    BuildProgressBars();
    currentAction.clear();
    currentDismissible = true;
    if (ui::Element* close = FindElement(kCloseName))
        close->SetDisplayed(false);
    if (ui::Element* area = Root().FindFirst({.className = kActionAreaClass}))
        area->RemoveClass(kHasActionClass);
    if (auto* action = FindElement<ui::Button>(kActionName)) {
        action->SetText("");
        action->RemoveClass(kShownClass);
    }
}

void StoriesView::BuildProgressBars() {
    ui::Element* container = FindElement(kProgressName);
    fills.clear();
    if (!container)
        return;
    container->Clear();
    for (int index = 0; index < StoryCount(); ++index) {
        ui::Element& track = GetDocument().Instantiate(kTrackTemplate, *container);
        if (ui::Element* fill = track.Find(kFillName)) {
            fill->SetClass(kCompletedClass, index < current);
            fills.emplace_back(*fill);
        }
    }
    SetProgress(0);
}

// Bars before the current one are full and those after it empty. With three stories, current 1 and
// value 0.5, the widths are 100%, 50% and 0%.
void StoriesView::SetProgress(float value) {
    progress = std::clamp(value, 0.0f, 1.0f);
    for (int index = 0; index < static_cast<int>(fills.size()); ++index) {
        if (!fills[index])
            continue;
        const float share = index < current ? 1.0f : index == current ? progress : 0.0f;
        fills[index]->SetInlineStyle("width", fmt::format("{}%", share * 100));
    }
}

Seconds StoriesView::Now() const {
    return GetDocument().System().Now();
}

void StoriesView::StartTimer() {
    StopTimer();
    ui::Element* container = FindElement(kProgressName);
    if (!container || slides.empty())
        return;
    if (!currentDismissible) {
        // Such a story waits for its action, and never goes on by itself.
        SetProgress(0);
        return;
    }
    startTime = Now();
    running = true;
    timer = container->Schedule([this] { Tick(); }, kTickInterval, kTickInterval);
    Tick();
}

// The share comes from the clock and not from a count of ticks, so a late tick does not lengthen
// the story: 3 s after the start it is 3 / 5 = 0.6.
void StoriesView::Tick() {
    if (!running)
        return;
    const float share = static_cast<float>((Now() - startTime) / kStoryDuration);
    SetProgress(share);
    if (share >= 1) {
        // Stopped before the signal goes out, so that a listener calling ShowStory from it starts
        // a fresh clock which nothing here stops afterwards.
        StopTimer();
        nextRequested.Raise();
    }
}

void StoriesView::StopTimer() {
    ReleaseHeldPointer();
    running = false;
    paused = false;
    elapsed = Seconds(0);
    timer.Cancel();
}

// Keeps the time already run in elapsed and cancels just the schedule. StopTimer would not do
// here: it zeroes elapsed and lets go of the pointer that has just been captured.
void StoriesView::PauseTimer() {
    if (!running || paused)
        return;
    elapsed = std::clamp(Now() - startTime, Seconds(0), Seconds(kStoryDuration));
    SetProgress(static_cast<float>(elapsed / kStoryDuration));
    running = false;
    paused = true;
    timer.Cancel();
}

void StoriesView::ResumeTimer() {
    if (!paused)
        return;
    paused = false;
    ui::Element* container = FindElement(kProgressName);
    if (!container || slides.empty())
        return;
    // Moves the start back by the time already run, so the pause does not count. Held after 2 s
    // and resumed at clock time 30, the story starts at 28 and the first tick gives 2 / 5 = 0.4.
    startTime = Now() - elapsed;
    running = true;
    timer = container->Schedule([this] { Tick(); }, kTickInterval, kTickInterval);
    Tick();
}

void StoriesView::OnZonePointerDown(ui::PointerDownEvent& event, ui::Element& zone, int direction) {
    // One pointer at a time: a second finger is ignored until the first is released.
    if (heldPointer >= 0 || !currentDismissible)
        return;
    // The primary mouse button, or a touch.
    if (event.pointerId == kMousePointerId && event.button != MouseButton::Left)
        return;
    heldPointer = event.pointerId;
    heldDirection = direction;
    heldZone = Handle<ui::Element>(zone);
    pressStart = Now();
    // With the capture, the release reaches this zone even when the pointer has left it meanwhile,
    // so the pause always has an end to wait for.
    zone.CapturePointer(event.pointerId);
    PauseTimer();
    event.StopPropagation();
}

bool StoriesView::OnZonePointerReleased(int pointerId, bool cancelled) {
    if (heldPointer < 0 || pointerId != heldPointer)
        return false;
    // The duration and direction are read first because ReleaseHeldPointer resets both. A press of
    // 0.1 s is a tap; one of exactly 0.25 s is already a hold and resumes the story.
    const Seconds held = std::max(Now() - pressStart, Seconds(0));
    const int direction = heldDirection;
    ReleaseHeldPointer();
    if (!cancelled && held < kTapLimit) {
        StopTimer();
        (direction < 0 ? previousRequested : nextRequested).Raise();
    } else {
        ResumeTimer();
    }
    return true;
}

// Also reached through StopTimer, so a story change during a press forgets the pointer and its
// later release is ignored. A heldPointer of -1 means no press.
void StoriesView::ReleaseHeldPointer() {
    if (heldZone && heldPointer >= 0 && heldZone->HasPointerCapture(heldPointer))
        heldZone->ReleasePointer(heldPointer);
    heldZone = {};
    heldPointer = -1;
    heldDirection = 0;
    pressStart = Seconds(0);
}

} // namespace soma
