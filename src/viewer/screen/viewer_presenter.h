// The presenter of the viewer screen: it turns every signal of its view into calls on the viewer's services and keeps
// the layer rows, the tool buttons, the information sheet and the framing of the model in step with the scene. It owns
// no 3D logic of its own. Main thread only; made by the container whenever the viewer screen is built, and disposed
// with it.
#pragma once

#include "engine/core/signal.h"
#include "ui/screen_presenter.h"
#include "viewer/screen/viewer_entry_args.h"
#include "viewer/screen/viewer_presenter_layers.h"
#include "viewer/screen/viewer_presenter_services.h"
#include "viewer/screen/viewer_view.h"
#include "viewer/screen/viewer_visit_memory.h"

namespace soma {

struct AudioKindStates;
struct InputFrame;
struct LayerLoadProgress;
struct LayerVisibilityRecord;
struct StructureRecord;
struct ViewerModeSnapshot;

class ViewerPresenter final : public ScreenPresenterOf<ViewerEntryArgs> {
public:
    // The keys of the texts that the presenter shows.
    static constexpr TextKey kModelTitle = "viewer.modelTitle"_text;
    static constexpr TextKey kColourHint = "viewer.colourHint"_text;
    static constexpr TextKey kAudioLoading = "viewer.contentSet.loading"_text;
    static constexpr TextKey kAudioDone = "viewer.contentSet.done"_text;
    static constexpr TextKey kAudioNotice = "viewer.contentSet.firstUse"_text;
    static constexpr TextKey kRelatedFailed = "viewer.related.failed"_text;
    static constexpr TextKey kDetailFailed = "viewer.detail.failed"_text;
    // Why the labels switch shows or hides nothing.
    static constexpr TextKey kLabelsNeedSelection = "viewer.labels.noSelection"_text;
    static constexpr TextKey kLabelsNoLandmarks = "viewer.labels.noLandmarks"_text;
    static constexpr Seconds kLabelsNoticeTime{3.5};
    static constexpr TextKey kNoSelection = "viewer.quiz.selectFirst"_text;
    static constexpr TextKey kLayerProgress = "viewer.variant.busy"_text;
    static constexpr TextKey kGuideIntro = "viewer.guide.close"_text;
    static constexpr TextKey kGuideStepLabel = "viewer.guide.stepLabel"_text;
    static constexpr TextKey kGuideDoneTitle = "viewer.guide.completeTitle"_text;
    static constexpr TextKey kGuideDoneText = "viewer.guide.completeText"_text;
    static constexpr TextKey kGuideDoneButton = "viewer.guide.completeDone"_text;

    // The gesture guide's steps: what is added per input sample, and what completes a step.
    static constexpr float kRotateThreshold = 500;
    static constexpr float kPanThreshold = 100;
    static constexpr float kPanFactor = 2;
    static constexpr float kZoomThreshold = 100;
    static constexpr float kZoomFactor = 10;
    static constexpr int kGuideStepCount = 3;
    // Reapplications of the framing insets after one schedule, one per pass of the main loop.
    static constexpr int kInsetPasses = 5;
    // Names sent with the tool reports.
    static constexpr std::string_view kQuizTool = "quiz";
    static constexpr std::string_view kDetailTool = "detail_model";
    // The selection's name when nothing is selected.
    static constexpr std::string_view kNoStructureName = "none";

    // The three groups come from the viewer screen's installer.
    ViewerPresenter(ViewerView& view, INavigationService& navigation, ILogService& log,
                    const ViewerModelServices& model, const ViewerControlServices& controls,
                    const ViewerShellServices& shell);
    ~ViewerPresenter() override;

    void OnNavigatedTo(const ViewerEntryArgs& args) override;
    void OnNavigatedFrom() override;

    // Selection queries
    // The group object, else the newest selected structure; null when nothing is selected.
    SceneObject* PrimarySelection() const;
    std::string PrimarySelectionName() const;
    // Whether the selection has a group object, or a structure with a record.
    bool HasInfoSelection() const;
    const StructureRecord* InfoFor(const SceneObject* part) const;
    // The text of the key in the viewer's table, or the fallback when the table has none for it.

    // Layers
    ModelKeySet CurrentModelKeySet() const;
    bool HasVariantForLayer(ViewerLayer layer) const;
    bool IsLayerAvailable(ViewerLayer layer, const ModelKeySet& keys) const;
    PartCounts LayerPartCounts(ViewerLayer layer) const;
    LayerStates CurrentLayerStates() const;
    LayerStates RequestAllLayers(bool on) const;
    // Brings the layer rows in line with the scene.
    void SyncLayerToggles();

    // Hidden structures
    void SaveHiddenStructures();
    void ApplyHiddenStructures(const LayerVisibilityRecord& record);

    // A model key in the form that the search opens: with the bones and cartilage in front.
    static std::string FullModelKey(std::string_view key);

    // "12% · Loading the model…": the fraction clamped to 0..1 and rounded half to even, then the label trimmed, or
    // the default label for a blank one.
    static std::string FormatProgress(float fraction, std::string_view label, std::string_view defaultLabel);
    std::string ProgressText(float fraction, std::string_view label) const;

    // The state of the gesture guide, for tests and the log.
    bool IsGuideActive() const { return guideActive; }
    bool IsGuideCompleted() const { return guideCompleted; }
    int GuideStep() const { return guideStep; }

protected:
    void OnDispose() override;

private:
    void Subscribe();
    void EnterViewer(const ViewerEntryArgs& entry);
    void PrepareEntry();
    void SyncLayerSetKey();
    void RefreshSelectionState();
    // A detail model shows a hotspot on each of its structures; the selected one's is the current hotspot.
    void SpawnHotspots();
    void HighlightSelectedHotspot();
    // Asks first: the reset forgets what was hidden and selected.
    Task<> ConfirmResetViewerAsync();
    void ResetViewer();
    void OnSearchPanelRequested();
    void ClearSelectionIfAny();
    void OpenSearchScreen();
    void ShowColourToolHint();
    void ShowMessage(TextKey text);
    void OnSpokenKindsChanged(const AudioKindStates& states);
    void OnContentLoadStarted();
    void OnContentLoadProgress(const LayerLoadProgress& progress);
    void OnContentLoadCompleted();
    void ShowFirstSpokenNamesNotice();

    // Selection, information card and framing
    void OnQuizRequested();
    void EnterGuidedMode();
    void LeaveGuidedMode();
    void OnPartFound(SceneObject* part);
    void ShowInfoFor(SceneObject* part);
    void ShowInfoForPrimarySelection();
    void ApplyFramingInsets();
    void ScheduleFramingInsets(std::string operationName);
    Task<> FollowFramingInsetsAsync(int generation);
    // A new size of the window: once the panels have settled in it, the selection, or else the model, is framed again
    // in the area they leave free.
    void ReframeForWindow();
    Task<> ReframeForWindowAsync(int generation);
    void RefreshInfoAvailability();
    void OnModeSnapshotChanged(const ViewerModeSnapshot& snapshot);
    Task<> FrameSelectionAndLogAsync();
    void LogCameraState(std::string_view reason);

    // Related structures and the selection-dependent controls
    std::vector<SceneObject*> RelatedTargets() const;
    void PurgeRevealedTargets();
    bool IsRevealed(const SceneObject* part) const;
    void UpdateRelatedButton();
    void UpdateDetailModelAvailability();
    void OnSelectionChanged();
    Task<> OnRelatedPartsRequestedAsync();
    Task<> ToggleRelatedStructuresAsync();

    // Layer toggles
    Task<> SetLayerAsync(ViewerLayer layer, bool on);
    Task<> OnAllLayersToggledAsync(bool on);
    Task<bool> RequestLayerKeysAsync(std::vector<std::string> keys, std::string reason);
    void ApplyLayerLocally(ViewerLayer layer, bool on, std::string_view reason);
    int SetLayerPartsActive(ViewerLayer layer, bool on);
    void ShowWantedLayersInPlace(const LayerStates& states, std::string_view reason);
    void HideAllLayersLocally();
    void RefreshAfterLayerChange();
    void OnLayersPanelToggled(bool open);
    std::vector<SceneObject*> PartSet() const;

    // Model reload and the variant service
    Task<> ResetDefaultModelAsync();
    void OnVariantApplied();
    void OnVariantBusyChanged(bool busy);
    void OnVariantProgress(float fraction, const std::string& label);

    // Leaving
    void OnBackRequested();
    Task<> OpenDetailModelAsync();

    // In-viewer search
    void SearchStructures(const std::string& query);
    void OpenSearchResult(const std::string& payload);

    // Gesture guide
    void StartGestureGuide();
    void StopGestureGuide();
    // The user's way out of the guide: stops it and shows the model from the front again, framed.
    void LeaveGestureGuide();
    void AdvanceGuideStep();
    void OnGuideGesture(const InputFrame& gesture);

    // Starts a task that nobody awaits; it is kept until it ends, and its failure is logged.
    void Start(Task<> task);

    ViewerView& view;
    IViewerContext& viewer;
    IViewerInputEvents& inputEvents;
    IUserSettings& settings;
    IEventReporter& reporter;
    IViewerModeService& modes;
    IPartFocusHelper& partFocus;
    ILayerContentLoader& contentLoader;
    HotspotSpawner& hotspots;
    const IStructureCatalog& catalogue;
    ILayerVisibilityStore& visibilityStore;
    ILocalizationService& localization;
    IPopupService& popups;
    OneShotFlag* oneShot;
    GuidedModeFlag& guidedMode;
    StructureSearch& search;
    const Clock& clock;
    ViewerVisitMemory& visits;
    WindowControls* windowControls;
    const IPlatformProfile* platformProfile;

    std::string currentLayerSetKey;
    std::string lastLayerStateText;
    bool layersPanelOpen = false;
    bool reloadPending = false;
    // The structure that a detail model was opened for, selected and framed in it once it shows.
    std::string detailFocusName;
    // The way out has dealt with the hidden structures before it reset the scene, which hides the whole model: the
    // leaving must not save that as the user's choice.
    bool hiddenKeptForLeaving = false;
    // Set by every leaving: a screen that was asked for and did not open leaves the viewer where it was.
    bool left = false;
    bool guideActive = false;
    bool guideCompleted = false;
    int guideStep = -1;
    float guideProgress = 0;
    int insetsGeneration = 0;
    int reframeGeneration = 0;
    std::vector<Handle<SceneObject>> revealedTargets;

    Connections connections;
    Connection guideGesture;
    std::vector<Task<>> running;
};

} // namespace soma
