// The reader's narration: whether the item has one, its clip, the bar's states, play, pause, seek and progress, the
// cue times handed to the lesson controller and the jumps between them, and the links the user taps.
#include "content/library/lesson_markup.h"
#include "engine/text/text.h"
#include "reader/reader/reader_presenter.h"

#include <cmath>

namespace soma {

// Decides whether an item has narration, a named clip or at least entries in the cue table, and
// carries it from loading to playing. CheckNarration starts a guarded load, which rebuilds the cue
// list, registers it with the lesson controller under the item's id and sets the bar. Progress
// events, seeks and jumps then all write the shared position, which the next jump starts from.
// ResetNarration or KeepNarration has to run before CheckNarration, since they decide whether the
// load fetches the clip or reuses it.
bool ReaderPresenter::HasNarration(const ContentItem& item) const {
    return !text::IsBlank(item.audioRef) || !cueTable.GetCues(item.id).empty();
}

// The load is cancelled before the player stops, so a clip still on its way cannot mark the
// narration ready again afterwards.
void ReaderPresenter::ResetNarration() {
    narrationLoad.Cancel();
    audio.Stop();
    narrationReady = false;
    position = Seconds(0);
    cueList.clear();
    view.SetAudioReady(false);
    view.ResetAudioPanel();
    view.SetLessonAvailable(false);
}

// Leaves the player alone and takes the position from it. With narrationReady set,
// LoadNarrationAsync skips fetching as long as the player still has its clip.
void ReaderPresenter::KeepNarration() {
    narrationLoad.Cancel();
    narrationReady = true;
    position = audio.Position();
    cueList.clear();
    view.SetAudioReady(false);
    view.ResetAudioPanel();
    view.SetLessonAvailable(false);
}

void ReaderPresenter::CheckNarration(const ContentItem& item) {
    view.SetAudioReady(false);
    // Without narration the bar keeps the state ResetNarration gave it; the links still move the model when tapped.
    if (!HasNarration(item)) {
        ApplyViewInsets();
        return;
    }
    view.SetLessonAvailable(true);
    view.SetAudioControls(false, false);
    view.SetProgress(Seconds(0), Seconds(0), 0);
    ApplyViewInsets();
    narration = RunGuardedAsync([this, item] { return LoadNarrationAsync(item); }, std::string(kNarrationOperation));
}

// Takes the item by value: the coroutine keeps its own copy while it waits, even if currentItem
// changes meanwhile.
Task<> ReaderPresenter::LoadNarrationAsync(ContentItem item) {
    RebuildCueList(item, audio.Duration());
    if (narrationReady && audio.HasClip()) {
        RegisterCues(item);
        ShowReadyPanel();
        co_return;
    }
    const CancellationToken token = narrationLoad.Renew();
    view.SetAudioReady(false);
    view.SetAudioControls(false, false);
    ApplyViewInsets();
    const bool loaded = co_await audio.LoadAsync(item.id, token);
    // A cancelled load belongs to an item or request already replaced, so it must not touch the
    // ready flag, the cues or the bar.
    if (token.IsCancelled())
        co_return;
    narrationReady = loaded;
    const Seconds duration = loaded ? audio.Duration() : EstimateReadingDuration(item);
    // Links of the text are timed by their share of the duration, so the list is built again once
    // that is known: a link halfway moves from 22.5 s of a 45 s estimate to 60 s of a 120 s clip.
    RebuildCueList(item, duration);
    RegisterCues(item);
    if (loaded) {
        ShowReadyPanel();
    } else {
        view.SetAudioReady(false);
        view.SetAudioControls(false, false);
        view.SetAudioTitle(Tr(localization, "reader.audio.none"_text));
        view.SetProgress(Seconds(0), Seconds(0), 0);
    }
    ApplyViewInsets();
}

void ReaderPresenter::RegisterCues(const ContentItem& item) {
    CueTimes table;
    for (const Cue& cue : cueList)
        table.TryAdd(cue.name, cue.ms);
    lessonController.RegisterCueTable(item.id, table);
}

void ReaderPresenter::ShowReadyPanel() {
    view.SetAudioReady(true);
    view.SetAudioControls(true, !cueList.empty());
    view.SetAudioTitle(Tr(localization, "reader.audio.ready"_text));
    view.SetProgress(audio.Position(), audio.Duration() - audio.Position(), ProgressFraction());
    // SetAudioControls has just brought the play button back and disabled pause, so a clip that is
    // already playing needs its pause button restored after it.
    if (audio.IsPlaying())
        view.ShowPauseButton();
    ApplyViewInsets();
}

// Goes through the load each time; with the clip already there this only refreshes the cues and
// the bar, so it also serves to resume after a pause.
Task<> ReaderPresenter::PlayNarrationAsync() {
    if (!currentItem)
        co_return;
    co_await LoadNarrationAsync(*currentItem);
    if (!narrationReady)
        co_return;
    audio.Play();
    view.ShowPauseButton();
}

void ReaderPresenter::PauseNarration() {
    audio.Pause();
    view.ShowPlayButton();
}

void ReaderPresenter::OnAudioProgress(const NarrationProgress& progress) {
    position = progress.position;
    view.SetProgress(progress.position, progress.remaining, progress.fraction);
    lessonController.UpdatePosition(progress.position);
}

void ReaderPresenter::OnAudioCompleted() {
    position = audio.Duration();
    view.SetProgress(audio.Duration(), Seconds(0), 1);
    view.ShowPlayButton();
}

// Does nothing without a ready clip of known length. In a 200 s clip a fraction of 0.25 seeks to
// 50 s and shows 150 s remaining at once, without waiting for the next progress event.
void ReaderPresenter::SeekToFraction(float fraction) {
    const Seconds duration = audio.Duration();
    if (!narrationReady || duration <= Seconds(0))
        return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const Seconds target = std::min(duration, Seconds(duration.count() * fraction));
    position = target;
    audio.Seek(target);
    view.SetProgress(target, duration - target, fraction);
    lessonController.UpdatePosition(target);
    ApplyViewInsets();
}

float ReaderPresenter::ProgressFraction() const {
    const Seconds duration = audio.Duration();
    if (duration <= Seconds(0))
        return 0;
    return std::clamp(static_cast<float>(audio.Position() / duration), 0.0f, 1.0f);
}

// 1600 characters give 100 s; 400 would give 25 s and are raised to 45, and 20000 would give 1250
// s and are cut to 720.
Seconds ReaderPresenter::EstimateReadingDuration(const ContentItem& item) {
    const float seconds = static_cast<float>(text::Length(item.body)) * kReadingSecondsPerCharacter;
    return Seconds(std::clamp(seconds, kMinReadingSeconds, kMaxReadingSeconds));
}

CueTimes ReaderPresenter::BuildCueTable(std::span<const LessonCue> entries, std::string_view body, Seconds duration,
                                        ILessonTextParser& parser) {
    CueTimes table;
    for (const LessonCue& cue : entries) {
        if (text::IsBlank(cue.name) || markup::ImageLinkPath(cue.name))
            continue;
        const std::string key = parser.ToLinkId(cue.name);
        // A later entry of the same link replaces an earlier one.
        table[key] = std::max(0.0, cue.seconds * 1000);
    }
    // The floor keeps the links in text order even when the duration is zero: their times then lie
    // between 0 and 1 ms instead of all falling on 0.
    const double seconds = std::max(0.001, duration.count());
    for (const markup::CueMarker& marker : markup::FindCueMarkers(body)) {
        const std::string key = parser.ToLinkId(marker.target);
        // TryAdd keeps what is there, so a table entry beats the text and the first of several
        // links to the same target sets its time.
        if (!text::IsBlank(key))
            table.TryAdd(key, marker.fraction * seconds * 1000);
    }
    return table;
}

void ReaderPresenter::RebuildCueList(const ContentItem& item, Seconds duration) {
    cueList.clear();
    for (const auto& [name, ms] : BuildCueTable(cueTable.GetCues(item.id), item.body, duration, textParser))
        cueList.push_back({.name = name, .ms = ms});
    // FindJumpTarget searches from either end and relies on this order by time.
    std::ranges::stable_sort(cueList, {}, &Cue::ms);
}

// With cues at 0, 10000 and 20000 ms and the position at 10100, forward finds 20000, the first
// beyond 10350, and back finds 0, the last before 9850. Past either end the last or first cue is
// returned again.
std::optional<ReaderPresenter::Cue> ReaderPresenter::FindJumpTarget(std::span<const Cue> cues, double nowMs,
                                                                    bool forward) {
    if (cues.empty())
        return std::nullopt;
    if (forward) {
        const auto later = std::ranges::find_if(cues, [&](const Cue& cue) { return cue.ms > nowMs + kCueToleranceMs; });
        return later != cues.end() ? *later : cues.back();
    }
    const auto earlier = std::ranges::find_if(cues.rbegin(), cues.rend(),
                                              [&](const Cue& cue) { return cue.ms < nowMs - kCueToleranceMs; });
    return earlier != cues.rend() ? *earlier : cues.front();
}

void ReaderPresenter::JumpToCue(bool forward) {
    const std::optional<Cue> cue = FindJumpTarget(cueList, position.count() * 1000, forward);
    if (!cue)
        return;
    const Seconds target(std::max(0.0, cue->ms) / 1000);
    // Moves even without a ready clip, so that repeated jumps still step from cue to cue.
    position = target;
    if (narrationReady)
        audio.Seek(target);
    lessonController.ShowLinkedPart(cue->name);
    ApplyViewInsets();
}

void ReaderPresenter::OnLinkActivated(const std::string& target) {
    if (text::IsBlank(target))
        return;
    if (const std::optional<std::string> path = markup::ImageLinkPath(target)) {
        view.HideStructureInfo();
        view.OpenImageViewer(*path);
        return;
    }
    view.CloseImageViewer();
    cardCueName.reset();
    cardFromCue = true;
    view.HideStructureInfo();
    ApplyViewInsets();
    // The same link id form as the keys of the cue table, so a tapped link and its cue name the
    // same part.
    lessonController.ShowLinkedPart(textParser.ToLinkId(target));
}

} // namespace soma
