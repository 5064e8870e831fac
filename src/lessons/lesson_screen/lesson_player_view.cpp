/*
 * Binds the lesson page's controls by element name, raises a signal for each click and writes
 * playback state back into the labels, the bar and the buttons. It holds no playback state of its
 * own: a click on play only raises playClicked, and the buttons change when ShowPlaying or
 * ShowPaused is called. Elements are looked up again on every update, and one that the page lacks
 * is skipped.
 */
#include "lessons/lesson_screen/lesson_player_view.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"
#include "ui/layout_rules.h"
#include "ui/tab_bar.h"
#include "ui/theme_service.h"

namespace soma {

LessonPlayerView::LessonPlayerView(ViewContext context, INavigationService* navigation, ThemeService* theme,
                                   const StartContentKeyStore* startKeys)
    : ScreenView(std::move(context)) {
    // The model shows through, and takes the pointer wherever the page holds no control.
    Root().SetPicking(ui::PickingMode::Ignore);
    connections += BindClick(kBackName, [this] { backClicked.Raise(); });
    connections += BindClick(kPlayName, [this] { playClicked.Raise(); });
    connections += BindClick(kPauseName, [this] { pauseClicked.Raise(); });
    if (navigation)
        tabs = TabBar::Bind(Root(), *navigation, kActiveTab, startKeys);
    if (theme)
        theme->ApplyThemeClasses(Root());
    // Gives the page a defined state before any narration is known: an empty bar, 0:00 on both
    // times and the play button showing.
    ResetPlayback({});
}

LessonPlayerView::~LessonPlayerView() {
    // The qualified name fixes the call to this class, since virtual dispatch goes no further down
    // during destruction. After an explicit Destroy this runs the same steps a second time, so
    // each of them has to bear repeating.
    LessonPlayerView::Destroy();
}

void LessonPlayerView::Destroy() {
    connections.Clear();
    tabs.Clear();
    ScreenView::Destroy();
}

void LessonPlayerView::SetLabel(std::string_view name, std::string_view text) {
    if (ui::Label* label = FindElement<ui::Label>(name))
        label->SetText(std::string(text));
}

void LessonPlayerView::SetDisplayed(std::string_view name, bool displayed) {
    if (ui::Element* element = FindElement(name))
        element->SetDisplayed(displayed);
}

void LessonPlayerView::SetTitle(std::string_view title) {
    SetLabel(kTitleName, title);
}

void LessonPlayerView::ResetPlayback(Seconds duration) {
    SetProgress(0);
    SetElapsed({});
    SetRemaining(duration);
    ShowPaused();
}

void LessonPlayerView::SetProgress(float fraction) {
    // The width is a percentage of the parent: 0.25 becomes 25%, and 1.2 is held at 100%.
    if (ui::Element* fill = FindElement(kFillName))
        fill->SetInlineStyle("width", fmt::format("{}%", std::clamp(fraction, 0.0f, 1.0f) * 100));
}

void LessonPlayerView::SetElapsed(Seconds time) {
    SetLabel(kElapsedName, FormatPlaybackTime(time));
}

void LessonPlayerView::SetRemaining(Seconds time) {
    SetLabel(kRemainingName, FormatPlaybackTime(time));
}

void LessonPlayerView::ShowPlaying() {
    SetDisplayed(kPlayName, false);
    SetDisplayed(kPauseName, true);
}

void LessonPlayerView::ShowPaused() {
    SetDisplayed(kPlayName, true);
    SetDisplayed(kPauseName, false);
}

void LessonPlayerView::SetPlayable(bool playable) {
    // Play is greyed out rather than hidden, so ShowPaused can still display it without making it
    // clickable.
    if (ui::Element* play = FindElement(kPlayName))
        play->SetEnabled(playable);
    SetDisplayed(kSilentName, !playable);
}

bool LessonPlayerView::IsLandscape() const {
    const ui::Document* document = FindDocument();
    // With no document there is no window to measure, and the page counts as portrait.
    if (!document)
        return false;
    const glm::ivec2 size = document->System().Window().PixelSize();
    return layout_rules::IsLandscape(size.x, size.y);
}

std::string LessonPlayerView::FormatPlaybackTime(Seconds time) {
    // Flooring would turn half a second below zero into a whole negative second, so negative times
    // stop here.
    if (time < Seconds{})
        return "0:00";
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    // Minutes are not carried into hours, but whole days drop out: 90061 seconds leave 3661, shown
    // as 61:01.
    const auto withinDay = seconds % std::chrono::days(1);
    const auto minutes = std::chrono::floor<std::chrono::minutes>(withinDay);
    return fmt::format("{}:{:02}", minutes.count(), (withinDay - minutes).count());
}

} // namespace soma
