// The narrated lesson screen: the lesson's structures as the model, its narration played at once, and each cue fired
// on the model as the narration reaches it. Main thread only.
#pragma once

#include "content/library/content_catalogue.h"
#include "content/library/lesson_cue_table.h"
#include "content/library/part_group_resolver.h"
#include "lessons/audio_player.h"
#include "lessons/lesson_scene.h"
#include "lessons/lesson_screen/lesson_player_view.h"
#include "lessons/lesson_text_parser.h"
#include "services/settings/user_settings.h"
#include "ui/lesson_args.h"
#include "ui/screen_presenter.h"
#include "viewer/viewer_context.h"

namespace soma {

class LessonPlayerPresenter final : public ScreenPresenterOf<LessonArgs> {
public:
    LessonPlayerPresenter(LessonPlayerView& view, INavigationService& navigation, ILogService& log,
                          IAudioPlayer& player, IContentItemSource& items, ILessonSceneController& lessons,
                          ILessonTextParser& parser, ILessonCueTable& cueTable, IViewerContext& viewer,
                          IUserSettings& settings, IPartGroupResolver& groups);

    void OnNavigatedTo(const LessonArgs& args) override;
    void OnNavigatedFrom() override;

    // The cue times of an item, in milliseconds by link id: its table's, then its links' places in the text spread
    // over the narration.
    static CueTimes BuildCueTable(ILessonTextParser& parser, const ContentItem& item,
                                  std::span<const LessonCue> entries, Seconds duration);
    // The comma-separated keys of the values, trimmed, in their order.
    static std::vector<std::string> SplitModelKeys(std::span<const std::string> values);

    // The opening under way, for whoever wants to wait for it.
    const Task<>& Opening() const { return opening; }

protected:
    void OnDispose() override;

private:
    Task<> OpenAsync(std::string itemId, CancellationToken token);
    Task<> LoadLessonModelAsync(ContentItem item, CancellationToken token);
    Task<bool> LoadAudioAsync(ContentItem item, CancellationToken token);
    Task<> PlayAsync();
    void Subscribe();
    void ClearModel();
    void ShowProgress(const NarrationProgress& progress);
    void ShowEnd();

    LessonPlayerView& view;
    IAudioPlayer& player;
    IContentItemSource& items;
    ILessonSceneController& lessons;
    ILessonTextParser& parser;
    ILessonCueTable& cueTable;
    IViewerContext& viewer;
    IUserSettings& settings;
    IPartGroupResolver& groups;

    std::string itemId;
    // One per opening; leaving cancels it, and every wait of the opening checks it.
    std::optional<CancellationSource> openCancel;
    std::optional<CancellationSource> audioLoad;
    // The user's spoken names, while this screen has them off.
    std::optional<PartAudioKinds> suspendedAudio;
    bool open = false;
    // The narration was paused when the screen was built again for a new window.
    bool keepPaused = false;
    Task<> opening;
    Connections handlers;
};

} // namespace soma
