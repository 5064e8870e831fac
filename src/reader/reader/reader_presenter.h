// The reader: one content item of the catalogue, its article in a sheet over the model of the structures it names,
// its narration driving the model cue by cue through the lesson controller, the links of its text shown on the
// model, a card with the name of what a cue, a link or the user's selection shows, the previous and next item, and
// the narrated lesson on the same item. It reports the reading session. Leaving puts back what it changed: the
// model, the current key, the camera's insets, the pins and the spoken names. Main thread only; made by the
// container whenever the screen is built.
#pragma once

#include "content/catalogues/structure_catalog.h"
#include "content/library/content_catalogue.h"
#include "content/library/lesson_cue_table.h"
#include "content/library/part_group_resolver.h"
#include "engine/core/cancellation.h"
#include "engine/io/resources.h"
#include "lessons/audio_player.h"
#include "lessons/lesson_scene.h"
#include "lessons/lesson_text_parser.h"
#include "reader/reader/reader_view.h"
#include "services/analytics/event_reporter.h"
#include "services/settings/user_settings.h"
#include "ui/reader_args.h"
#include "ui/screen_presenter.h"

namespace soma {

class IViewerContext;
class MainLoop;
class SceneObject;
class StartContentKeyStore;

class ReaderPresenter final : public ScreenPresenterOf<ReaderArgs> {
public:
    // Jumps between cues skip those this close to the position.
    static constexpr double kCueToleranceMs = 250;
    // Without a clip the text's links are timed by its reading time: 16 characters a second, within these bounds.
    static constexpr float kReadingSecondsPerCharacter = 0.0625f;
    static constexpr float kMinReadingSeconds = 45;
    static constexpr float kMaxReadingSeconds = 720;
    // Stands for the structures of an item whose parts name no single model group.
    static constexpr std::string_view kDefaultGroupKey = "body";
    static constexpr std::string_view kInitializeOperation = "opening the reader";
    static constexpr std::string_view kNarrationOperation = "loading the narration";
    static constexpr std::string_view kPlayOperation = "playing the narration";
    static constexpr std::string_view kAfterShowOperation = "framing the model after the reader showed";

    // Why a reading session ended.
    enum class ExitReason {
        Default,
        Close,
        HomeTab,
        ContentTab,
        SearchTab,
        ProfileTab,
        ListTab,
        Previous,
        Next,
        Lesson,
        Switch
    };
    static std::string_view ExitReasonText(ExitReason reason);

    struct Cue {
        std::string name; // The link id.
        double ms = 0;
        bool operator==(const Cue&) const = default;
    };

    ReaderPresenter(ReaderView& view, IContentItemSource& items, IContentCatalogue& catalogue, IAudioPlayer& audio,
                    const ILessonCueTable& cueTable, ILessonTextParser& textParser,
                    ILessonSceneController& lessonController, IPartGroupResolver& groups, const IViewerContext& viewer,
                    const IStructureCatalog& structures, IUserSettings& settings, ILocalizationService& localization,
                    IEventReporter& events, const Resources& resources, const MainLoop& loop,
                    INavigationService& navigation, ILogService& log, const StartContentKeyStore* startKeys);

    void OnNavigatedTo(const ReaderArgs& args) override;
    void OnNavigatedFrom() override;

    const ContentItem* CurrentItem() const { return currentItem ? &*currentItem : nullptr; }
    const std::optional<std::string>& PreviousItemId() const { return previousItemId; }
    const std::optional<std::string>& NextItemId() const { return nextItemId; }
    const std::vector<Cue>& Cues() const { return cueList; }
    bool IsNarrationReady() const { return narrationReady; }
    Seconds Position() const { return position; }
    // The structure the card shows for a cue or a link.
    const std::optional<std::string>& CardCueName() const { return cardCueName; }
    // The task of the latest opening, which tests may await.
    const Task<>& Opening() const { return opening; }

    // What the view raises, which tests may also call.
    void OnLinkActivated(const std::string& target);
    void JumpToCue(bool forward);
    void SeekToFraction(float fraction);
    Task<> PlayNarrationAsync();
    void PauseNarration();

    // The pieces of the rules, for tests.
    // The part names an item's patterns stand for; the patterns themselves when the resolver knows none of them.
    static std::vector<std::string> PartPatternsFor(std::span<const std::string> patterns, IPartGroupResolver& groups);
    // The model group shared by all the names, else the default key.
    static std::string GroupKeyOf(std::span<const std::string> names, const IStructureCatalog& structures);
    static Seconds EstimateReadingDuration(const ContentItem& item);
    // The cue table's entries win over the links of the text, timed by their place in it; links to pictures are no
    // cue.
    static CueTimes BuildCueTable(std::span<const LessonCue> entries, std::string_view body, Seconds duration,
                                  ILessonTextParser& parser);
    // The cue the buttons jump to from the position; none without cues.
    static std::optional<Cue> FindJumpTarget(std::span<const Cue> cues, double nowMs, bool forward);
    // The items the footer steps through: the item's category when it is among them, else every listable item by
    // order and id.
    std::vector<const ContentItem*> BuildNeighbourList(const ContentItem& item) const;
    static bool IsListable(const ContentItem* item);

protected:
    void OnDispose() override;

private:
    Task<> InitializeAsync(ReaderArgs args);
    void Subscribe();
    void Unsubscribe();
    void Leave(ExitReason reason);
    void Close();
    void OpenItemViaLoading(const std::optional<std::string>& id, ExitReason reason);
    void OpenContentTab();
    void OpenLesson();
    void RefreshItem();
    void UpdateNeighbours(const ContentItem& item);
    void ApplyPoseVariant();

    // The structure card.
    void ShowStructureCard(const StructureRecord& record);
    void ShowStructureCardByName(const std::optional<std::string>& name);
    const StructureRecord* FindStructureRecord(SceneObject& part) const;
    void OnSelectionChanged(SceneObject* part);
    void OnCueShown(const std::optional<std::string>& name);
    void OnLanguageChanged();

    // The spoken names of selected structures are kept quiet while the reader shows; only what was suspended is put
    // back, and the suspension is never saved.
    void SuspendNameAudio();
    void RestoreNameAudio();

    // The reading session.
    void StartReadingSession(const ContentItem& item);
    void EndReadingSession(ExitReason reason);
    int ReadingSeconds() const;
    std::string CategoryOf(std::string_view itemId) const;

    // Narration: reader_presenter_narration.cpp.
    bool HasNarration(const ContentItem& item) const;
    bool NarrationClipExists(std::string_view itemId) const;
    // For a screen built again for a new window: the clip stays as it plays, only this screen's panel starts afresh.
    void KeepNarration();
    void RegisterCues(const ContentItem& item);
    void ResetNarration();
    void CheckNarration(const ContentItem& item);
    Task<> LoadNarrationAsync(ContentItem item);
    void RebuildCueList(const ContentItem& item, Seconds duration);
    void ShowReadyPanel();
    float ProgressFraction() const;
    void OnAudioProgress(const NarrationProgress& progress);
    void OnAudioCompleted();

    // The model: reader_presenter_model.cpp.
    Task<> LoadModelAsync(ContentItem item, CancellationToken token);
    Task<> AfterShowAsync(CancellationToken token);
    void ApplyViewInsets();
    void ClearViewInsets();
    void ClearModel();
    int CountModelChildren() const;
    int CountShownRenderers() const;

    ReaderView& view;
    IContentItemSource& items;
    IContentCatalogue& catalogue;
    IAudioPlayer& audio;
    const ILessonCueTable& cueTable;
    ILessonTextParser& textParser;
    ILessonSceneController& lessonController;
    IPartGroupResolver& groups;
    const IViewerContext& viewer;
    const IStructureCatalog& structures;
    IUserSettings& settings;
    ILocalizationService& localization;
    IEventReporter& events;
    const Resources& resources;
    const MainLoop& loop;
    const StartContentKeyStore* startKeys;

    // The spoken-name setting as it was before this opening suspended it; none when nothing was suspended.
    std::optional<PartAudioKinds> suspendedNameAudio;
    std::optional<ContentItem> currentItem;
    CancellationSource modelLoad;
    CancellationSource narrationLoad;
    CancellationSource opened;
    bool narrationReady = false;
    // Between an opening and the leaving that undoes it.
    bool shown = false;
    // The model this presenter loaded or kept, so that coming back loads it again: the screens between hide it.
    bool modelShownBefore = false;
    std::optional<std::string> previousItemId;
    std::optional<std::string> nextItemId;
    std::optional<std::string> cardCueName;
    bool cardFromCue = false;
    Seconds position{};
    std::optional<std::string> sessionItemId;
    std::optional<Seconds> sessionStart;
    bool completedReported = false;
    bool sessionEnded = false;
    ExitReason exitReason = ExitReason::Default;
    std::vector<Cue> cueList;
    Connections subscriptions;
    Task<> opening;
    Task<> narration;
    Task<> playing;
    Task<> afterShow;
};

} // namespace soma
