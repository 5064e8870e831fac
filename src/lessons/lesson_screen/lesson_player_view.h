// The narrated lesson screen's view: the lesson's title over the model, the narration's bar with its elapsed and
// remaining time, play and pause, and the tab bar. Bound when it is made; main thread only, owned by its screen.
#pragma once

#include "ui/navigation.h"
#include "ui/screen_view.h"

namespace soma {

class StartContentKeyStore;
class ThemeService;

class LessonPlayerView final : public ScreenView {
public:
    static constexpr std::string_view kBackName = "lesson-back";
    static constexpr std::string_view kTitleName = "lesson-title";
    static constexpr std::string_view kPlayName = "lesson-play";
    static constexpr std::string_view kPauseName = "lesson-pause";
    static constexpr std::string_view kFillName = "lesson-progress-fill";
    static constexpr std::string_view kElapsedName = "lesson-elapsed";
    static constexpr std::string_view kRemainingName = "lesson-remaining";
    static constexpr std::string_view kSilentName = "lesson-no-narration";
    // The lesson is one of the library's items, under its tab.
    static constexpr std::string_view kActiveTab = "tab-library";

    LessonPlayerView(ViewContext context, INavigationService* navigation, ThemeService* theme,
                     const StartContentKeyStore* startKeys);
    ~LessonPlayerView() override;
    void Destroy() override;

    void SetTitle(std::string_view title);
    // At the start of a narration of this length, paused.
    void ResetPlayback(Seconds duration);
    // Clamped to 0..1.
    void SetProgress(float fraction);
    void SetElapsed(Seconds time);
    void SetRemaining(Seconds time);
    void ShowPlaying();
    void ShowPaused();
    // Without a narration play is off, and a line says why.
    void SetPlayable(bool playable);
    bool IsLandscape() const;

    // "62:05": minutes and seconds, whole days left out.
    static std::string FormatPlaybackTime(Seconds time);

    Signal<> backClicked;
    Signal<> playClicked;
    Signal<> pauseClicked;

private:
    void SetLabel(std::string_view name, std::string_view text);
    void SetDisplayed(std::string_view name, bool displayed);

    Connections connections;
    Connections tabs;
};

} // namespace soma
