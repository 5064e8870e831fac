// The stories screen's view: one story at a time in its host, a row of bars of which the current one fills over five
// seconds, a close button, an action button and two invisible halves: a short press on the left goes back, on the
// right goes on, and a longer one pauses while it is held. A story that cannot be dismissed waits for its action and
// takes no press. The view decides nothing about content; its presenter gives it the slides. Main thread only; the
// screen's handle owns it.
#pragma once

#include "content/textures/texture_loader.h"
#include "ui/screen_view.h"

namespace soma {

namespace ui {
class Button;
struct PointerDownEvent;
} // namespace ui

// One story as the view draws it.
struct StorySlide {
    std::string title;
    std::string subtitle;
    std::string text;
    // A built-in picture's class, when there is no picture.
    std::string imageClass;
    TexturePointer picture;
    bool highlighted = false;
    std::string action;
    bool dismissible = true;
    std::string buttonText;
};

class StoriesView final : public ScreenView {
public:
    static constexpr Seconds kStoryDuration{5};
    static constexpr Seconds kTickInterval{0.04};
    // A shorter press is a tap.
    static constexpr Seconds kTapLimit{0.25};

    static constexpr std::string_view kHostName = "story-host";
    static constexpr std::string_view kProgressName = "story-progress";
    static constexpr std::string_view kCloseName = "story-close";
    static constexpr std::string_view kActionName = "story-action";
    static constexpr std::string_view kActionAreaClass = "story-action-area";
    static constexpr std::string_view kLeftZoneName = "story-zone-left";
    static constexpr std::string_view kRightZoneName = "story-zone-right";
    static constexpr std::string_view kStoryTemplate = "story";
    static constexpr std::string_view kTrackTemplate = "story-track";
    static constexpr std::string_view kFillName = "story-fill";
    static constexpr std::string_view kHighlightedClass = "story-highlighted";
    static constexpr std::string_view kPlainClass = "story-plain";
    static constexpr std::string_view kNoActionClass = "story-no-action";
    static constexpr std::string_view kHasActionClass = "has-action";
    static constexpr std::string_view kShownClass = "shown";
    static constexpr std::string_view kCompletedClass = "completed";

    explicit StoriesView(ViewContext context);
    ~StoriesView() override;
    void Destroy() override;

    // Replaces every story and shows none of them.
    void SetStories(std::vector<StorySlide> slides);
    // Clamped into range; starts the story's time.
    void ShowStory(int index);
    int StoryCount() const { return static_cast<int>(slides.size()); }
    int CurrentIndex() const { return current; }

    // For tests and the presenter: the share of the current story's time that has run, and whether it is held.
    float Progress() const { return progress; }
    bool IsRunning() const { return running; }
    bool IsPaused() const { return paused; }

    Signal<> nextRequested;
    Signal<> previousRequested;
    Signal<> closeRequested;
    Signal<std::string> actionRequested;

private:
    void ShowEmptyState();
    void BuildProgressBars();
    void SetProgress(float value);
    void StartTimer();
    void StopTimer();
    void PauseTimer();
    void ResumeTimer();
    void Tick();
    Seconds Now() const;
    void OnZonePointerDown(ui::PointerDownEvent& event, ui::Element& zone, int direction);
    bool OnZonePointerReleased(int pointerId, bool cancelled);
    void ReleaseHeldPointer();

    std::vector<StorySlide> slides;
    std::vector<Handle<ui::Element>> fills;
    int current = 0;
    std::string currentAction;
    bool currentDismissible = true;
    ui::ScheduledItem timer;
    Seconds startTime{};
    Seconds elapsed{};
    float progress = 0;
    bool running = false;
    bool paused = false;
    Handle<ui::Element> heldZone;
    int heldPointer = -1;
    int heldDirection = 0;
    Seconds pressStart{};
    Connections connections;
};

} // namespace soma
