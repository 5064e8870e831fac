#include "lessons/lesson_screen/lesson_player_presenter.h"

#include "content/library/lesson_markup.h"

#include <utility>

namespace soma {

LessonPlayerPresenter::LessonPlayerPresenter(LessonPlayerView& view, INavigationService& navigation, ILogService& log,
                                             IAudioPlayer& player, IContentItemSource& items,
                                             ILessonSceneController& lessons, ILessonTextParser& parser,
                                             ILessonCueTable& cueTable, IViewerContext& viewer, IUserSettings& settings,
                                             IPartGroupResolver& groups)
    : ScreenPresenterOf(navigation, log),
      view(view),
      player(player),
      items(items),
      lessons(lessons),
      parser(parser),
      cueTable(cueTable),
      viewer(viewer),
      settings(settings),
      groups(groups) {}

void LessonPlayerPresenter::OnNavigatedTo(const LessonArgs& args) {
    // Coming back to the screen opens the lesson again from its start.
    OnNavigatedFrom();
    const ContentItem* item = text::IsBlank(args.key) ? nullptr : items.GetItem(args.key);
    if (!item) {
        // Nothing to play: an empty screen would only stand in the way.
        log.Warning("The lesson screen has no lesson '{}'", args.key);
        GoBackOrHome();
        return;
    }
    open = true;
    // Built again for a new window, the screen goes on as it stood: a paused narration stays paused.
    keepPaused = navigation.IsRebuilding() && player.HasClip() && !player.IsPlaying();
    itemId = item->id;
    openCancel.emplace();
    Subscribe();
    // Off while the narration speaks; only the screen's own value changes, never what is stored.
    suspendedAudio = settings.Values().audioFlags;
    if (*suspendedAudio != PartAudioKinds::None)
        settings.Set(&UserSettingsData::audioFlags, PartAudioKinds::None);
    view.SetTitle(item->title);
    view.Show();
    opening = RunGuardedAsync([this, id = itemId, token = openCancel->Token()] { return OpenAsync(id, token); },
                              "open the lesson");
}

Task<> LessonPlayerPresenter::OpenAsync(std::string id, CancellationToken token) {
    const ContentItem* found = items.GetItem(id);
    if (!found)
        co_return;
    const ContentItem item = *found;
    co_await LoadLessonModelAsync(item, token);
    token.ThrowIfCancelled();
    lessons.SetPoseVariant(view.IsLandscape() ? PoseVariant::Second : PoseVariant::First);
    lessons.Load(item.id);
    const bool narrated = co_await LoadAudioAsync(item, token);
    token.ThrowIfCancelled();
    view.SetPlayable(narrated);
    if (!narrated || std::exchange(keepPaused, false)) {
        view.ShowPaused();
        co_return;
    }
    player.Play();
    view.ShowPlaying();
}

Task<> LessonPlayerPresenter::LoadLessonModelAsync(ContentItem item, CancellationToken token) {
    // The lesson's scene: its patterns' structures, each loaded under its own name.
    const std::vector<std::string> names = groups.ResolvePatterns(SplitModelKeys(item.partPatterns));
    if (names.empty())
        co_return;
    try {
        ClearModel();
        co_await viewer.Loading().Loader().AddKeysAsync(names, {}, token);
        token.ThrowIfCancelled();
        viewer.Focus().Framing().FocusSelection();
    } catch (const std::exception& failure) {
        log.Error("The model of the lesson {} did not load: {}", item.id, failure.what());
    }
}

Task<bool> LessonPlayerPresenter::LoadAudioAsync(ContentItem item, CancellationToken token) {
    if (audioLoad)
        audioLoad->Cancel();
    audioLoad = CancellationSource::Linked({token});
    const bool loaded = co_await player.LoadAsync(item.id, audioLoad->Token());
    token.ThrowIfCancelled();
    if (!loaded)
        co_return false;
    view.ResetPlayback(player.Duration());
    lessons.RegisterCueTable(item.id, BuildCueTable(parser, item, cueTable.GetCues(item.id), player.Duration()));
    co_return true;
}

CueTimes LessonPlayerPresenter::BuildCueTable(ILessonTextParser& parser, const ContentItem& item,
                                              std::span<const LessonCue> entries, Seconds duration) {
    CueTimes table;
    // The table names link targets; the lesson knows them by their ids, as the reader does.
    for (const LessonCue& entry : entries)
        if (!text::IsBlank(entry.name))
            table[parser.ToLinkId(entry.name)] = std::max(0.0, entry.seconds * 1000);
    const double seconds = std::max(0.001, duration.count());
    for (const markup::CueMarker& marker : markup::FindCueMarkers(item.body))
        if (!table.Contains(parser.ToLinkId(marker.target)))
            table[marker.linkId] = marker.fraction * seconds * 1000;
    return table;
}

std::vector<std::string> LessonPlayerPresenter::SplitModelKeys(std::span<const std::string> values) {
    std::vector<std::string> keys;
    for (const std::string& value : values)
        for (std::string& key : text::SplitTrimmed(value, ','))
            keys.push_back(std::move(key));
    return keys;
}

Task<> LessonPlayerPresenter::PlayAsync() {
    if (!player.HasClip() && !itemId.empty() && openCancel)
        if (const ContentItem* item = items.GetItem(itemId)) {
            const CancellationToken token = openCancel->Token();
            if (!co_await LoadAudioAsync(*item, token))
                co_return;
        }
    if (!player.HasClip())
        co_return;
    player.Play();
    view.ShowPlaying();
}

void LessonPlayerPresenter::Subscribe() {
    if (!handlers.IsEmpty())
        return;
    handlers += view.backClicked.Connect([this] { GoBackOrHome(); });
    handlers += view.playClicked.Connect([this] { opening = RunGuardedAsync([this] { return PlayAsync(); }, "play"); });
    handlers += view.pauseClicked.Connect([this] {
        player.Pause();
        view.ShowPaused();
    });
    handlers += player.progressChanged.Connect([this](const NarrationProgress& progress) { ShowProgress(progress); });
    // The cues follow the narration frame by frame; the bar moves with its reports.
    handlers += player.positionAdvanced.Connect([this](Seconds at) { lessons.UpdatePosition(at); });
    handlers += player.completed.Connect([this] { ShowEnd(); });
}

void LessonPlayerPresenter::ShowProgress(const NarrationProgress& progress) {
    view.SetProgress(progress.fraction);
    view.SetElapsed(progress.position);
    view.SetRemaining(progress.remaining);
    lessons.UpdatePosition(progress.position);
}

void LessonPlayerPresenter::ShowEnd() {
    view.ShowPaused();
    view.SetProgress(1);
    view.SetElapsed(player.Duration());
    view.SetRemaining({});
}

void LessonPlayerPresenter::OnNavigatedFrom() {
    // Once per opening: a second call must neither write back an old value nor empty another screen's model.
    if (!open)
        return;
    open = false;
    if (openCancel)
        openCancel->Cancel();
    if (audioLoad)
        audioLoad->Cancel();
    // The screen built again for a new window takes over the model and the narration where they are.
    const bool rebuilding = navigation.IsRebuilding();
    if (!rebuilding) {
        player.Stop();
        viewer.Selection().Controller().ClearSelection();
    }
    lessons.Reset();
    if (suspendedAudio && settings.Values().audioFlags != *suspendedAudio)
        settings.Set(&UserSettingsData::audioFlags, *suspendedAudio);
    suspendedAudio.reset();
    view.Hide();
    handlers.Clear();
    if (!rebuilding)
        ClearModel();
}

void LessonPlayerPresenter::OnDispose() {
    OnNavigatedFrom();
    handlers.Clear();
}

void LessonPlayerPresenter::ClearModel() {
    SceneObject* root = viewer.Model().Scene().Root();
    if (!root)
        return;
    for (SceneObject* part : root->Children())
        if (part) {
            part->SetParent(nullptr, KeepPose::Local);
            part->Destroy();
        }
    viewer.Model().Scene().Parts().Clear();
    // The key goes with the model it named, so that the viewer loads one again rather than show nothing.
    viewer.Model().ModelKey().SetKey("");
    viewer.Model().ModelKey().SetShortKey("");
}

} // namespace soma
