/*
 * Joins the viewer screen's view to the services that do its work, and runs the screen from entry
 * to leaving. Signals from the view and the services are connected in the constructor; short
 * handlers act at once, while longer work becomes tasks kept in running. Entering prepares the
 * state, shows the view, focuses a structure if one is asked for and then applies pending hidden
 * structures. Leaving saves what is hidden and takes back the screen's hold on the shared viewer.
 * Flags such as reloadPending, left and hiddenKeptForLeaving carry decisions from one of these
 * steps to a later one.
 */
#include "viewer/screen/viewer_presenter.h"

#include "content/audio/layer_content_loader.h"
#include "engine/core/main_loop.h"
#include "services/settings/prefs_flags.h"
#include "services/settings/user_settings.h"
#include "services/vocabulary/content_keys.h"
#include "services/vocabulary/model_kinds.h"
#include "ui/content_loading_args.h"
#include "ui/popups.h"
#include "ui/texts.h"
#include "ui/window_controls.h"
#include "viewer/hotspots/hotspot_spawner.h"
#include "viewer/input/viewer_input.h"
#include "viewer/platform_profile.h"
#include "viewer/screen/guided_mode_flag.h"
#include "viewer/screen/layer_visibility_store.h"
#include "viewer/screen/part_focus_helper.h"
#include "viewer/screen/structure_search.h"
#include "viewer/screen/viewer_mode_service.h"
#include "viewer/viewer_context.h"

namespace soma {

// Used only as template arguments that name screens for the navigation, so declarations are
// enough.
class ContentLoadingView;
class ItemListView;
class ProfileMenuView;
class SearchView;

namespace {

constexpr std::string_view kDefaultModelReload = "the reload of the default model";
constexpr std::string_view kResetQuestion = "the question before a reset";
constexpr std::string_view kFramingAfterLoad = "the framing after a load";
constexpr std::string_view kEntryInsets = "the insets after entry";

} // namespace

ViewerPresenter::ViewerPresenter(ViewerView& view, INavigationService& navigation, ILogService& log,
                                 const ViewerModelServices& model, const ViewerControlServices& controls,
                                 const ViewerShellServices& shell)
    : ScreenPresenterOf(navigation, log),
      view(view),
      viewer(model.viewer),
      inputEvents(controls.inputEvents),
      settings(shell.settings),
      reporter(shell.reporter),
      modes(controls.modes),
      partFocus(model.partFocus),
      contentLoader(model.contentLoader),
      hotspots(model.hotspots),
      catalogue(model.catalogue),
      visibilityStore(model.visibilityStore),
      localization(shell.localization),
      popups(shell.popups),
      oneShot(shell.oneShot),
      guidedMode(controls.guidedMode),
      search(model.search),
      clock(shell.clock),
      visits(shell.visits),
      windowControls(controls.windowControls),
      platformProfile(controls.platformProfile) {
    // Handlers are live from here on, before the first OnNavigatedTo. Leaving the screen does not
    // disconnect them; OnDispose does.
    Subscribe();
}

ViewerPresenter::~ViewerPresenter() = default;

// Every connection made here goes into one collection, so that OnDispose can drop them with a
// single call. The three helpers serve signals without arguments whose handler is a plain member
// function; the rest get lambdas of their own.
void ViewerPresenter::Subscribe() {
    const auto on = [this](Signal<>& signal, auto handler) {
        connections += signal.Connect([this, handler] { (this->*handler)(); });
    };
    const auto mode = [this](Signal<>& signal, void (IViewerModeService::*operation)()) {
        connections += signal.Connect([this, operation] { (modes.*operation)(); });
    };
    // The pointer is tested when the signal comes; without window controls the three window
    // buttons do nothing.
    const auto window = [this](Signal<>& signal, void (WindowControls::*operation)()) {
        connections += signal.Connect([this, operation] {
            if (windowControls)
                (windowControls->*operation)();
        });
    };

    mode(view.resetToolsRequested, &IViewerModeService::ResetTools);
    mode(view.hideSelectionRequested, &IViewerModeService::HideSelection);
    mode(view.resetViewRequested, &IViewerModeService::ResetCamera);
    mode(view.colourToggleRequested, &IViewerModeService::ToggleColour);
    mode(view.isolateToggleRequested, &IViewerModeService::ToggleIsolate);
    mode(view.tapToHideToggleRequested, &IViewerModeService::ToggleTapToHide);
    connections += view.detailModelRequested.Connect([this] { Start(OpenDetailModelAsync()); });
    mode(view.selectionToolToggleRequested, &IViewerModeService::ToggleSelectionTool);
    mode(view.labelsToggleRequested, &IViewerModeService::ToggleLabels);
    connections += view.reloadModelRequested.Connect(
        [this] { Start(RunGuardedAsync([this] { return ConfirmResetViewerAsync(); }, std::string(kResetQuestion))); });
    window(view.minimizeRequested, &WindowControls::MinimizeWindow);
    window(view.fullscreenToggleRequested, &WindowControls::ToggleFullscreen);
    window(view.quitRequested, &WindowControls::QuitApplication);
    // A suspended app may be ended without OnNavigatedFrom being called, so the hidden structures
    // are saved at this point too.
    on(view.appSuspending, &ViewerPresenter::SaveHiddenStructures);

    connections +=
        modes.snapshotChanged.Connect([this](const ViewerModeSnapshot& snapshot) { OnModeSnapshotChanged(snapshot); });
    on(modes.colourHintRequested, &ViewerPresenter::ShowColourToolHint);
    // Anything but NoSelection is shown as the text about landmarks, so a third kind of notice
    // would need its own case here.
    connections += modes.labelsNoticeRequested.Connect([this](LabelsNotice notice) {
        view.ShowNotice(
            Tr(localization, notice == LabelsNotice::NoSelection ? kLabelsNeedSelection : kLabelsNoLandmarks),
            kLabelsNoticeTime);
    });

    connections += view.spokenNamesToggleRequested.Connect([this] { contentLoader.TogglePrimaryAudio(); });
    connections += view.spokenSentencesToggleRequested.Connect([this] { contentLoader.ToggleSecondaryAudio(); });

    connections += contentLoader.audioKindsChanged.Connect(
        [this](const AudioKindStates& states) { OnSpokenKindsChanged(states); });
    on(contentLoader.firstAudioEnabled, &ViewerPresenter::ShowFirstSpokenNamesNotice);
    on(contentLoader.downloadStarted, &ViewerPresenter::OnContentLoadStarted);
    connections += contentLoader.downloadProgress.Connect(
        [this](const LayerLoadProgress& progress) { OnContentLoadProgress(progress); });
    on(contentLoader.downloadEnded, &ViewerPresenter::OnContentLoadCompleted);

    on(view.backRequested, &ViewerPresenter::OnBackRequested);
    on(view.homeTabRequested, &ViewerPresenter::OnBackRequested);
    connections += view.menuTabRequested.Connect([this] { navigation.Open(ScreenKey::Of<ProfileMenuView>()); });
    on(view.gestureGuideRequested, &ViewerPresenter::StartGestureGuide);
    on(view.guideCloseRequested, &ViewerPresenter::LeaveGestureGuide);
    // The request to finish counts only once guideCompleted is set, while guideCloseRequested goes
    // straight to LeaveGestureGuide.
    connections += view.guideDoneRequested.Connect([this] {
        if (guideCompleted)
            LeaveGestureGuide();
    });
    on(view.quizRequested, &ViewerPresenter::OnQuizRequested);
    connections += view.itemListTabRequested.Connect([this] { navigation.Open(ScreenKey::Of<ItemListView>()); });
    on(view.searchPanelRequested, &ViewerPresenter::OnSearchPanelRequested);
    on(view.searchTabRequested, &ViewerPresenter::OpenSearchScreen);
    connections += view.searchTextChanged.Connect([this](const std::string& query) { SearchStructures(query); });
    connections += view.searchResultChosen.Connect([this](const std::string& payload) { OpenSearchResult(payload); });
    connections += view.relatedPartsRequested.Connect([this] { Start(OnRelatedPartsRequestedAsync()); });
    connections += view.layersPanelToggled.Connect([this](bool open) { OnLayersPanelToggled(open); });
    connections += view.allLayersToggled.Connect([this](bool on) { Start(OnAllLayersToggledAsync(on)); });
    connections += view.layerToggled.Connect([this](ViewerLayer layer, bool on) { Start(SetLayerAsync(layer, on)); });
    on(view.viewportChanged, &ViewerPresenter::ApplyFramingInsets);
    on(view.windowResized, &ViewerPresenter::ReframeForWindow);

    ILayerVariantService& variants = viewer.Layers().Variants();
    connections += variants.availabilityChanged.Connect([this](bool, bool) { OnVariantApplied(); });
    connections += variants.busyChanged.Connect([this](bool busy) { OnVariantBusyChanged(busy); });
    connections += variants.progressChanged.Connect(
        [this](float fraction, const std::string& label) { OnVariantProgress(fraction, label); });

    on(viewer.Selection().Set().changed, &ViewerPresenter::OnSelectionChanged);
    connections += partFocus.partFound.Connect([this](SceneObject* part) { OnPartFound(part); });
}

// The connections go first, so that the calls on the view below cannot come back into a handler.
// guideGesture is kept outside the collection and needs its own call. Tasks in running are not
// stopped here, which is why ConfirmResetViewerAsync tests IsDisposed after its wait.
void ViewerPresenter::OnDispose() {
    connections.Clear();
    guideGesture.Disconnect();
    view.ShowContentProgress(false);
    view.SetBusy(false);
}

// Holds the task while it runs. Finished ones are dropped when the next task starts, so the last
// to finish stay in the list until then.
void ViewerPresenter::Start(Task<> task) {
    std::erase_if(running, [](const Task<>& each) { return each.IsDone(); });
    running.push_back(std::move(task));
}

void ViewerPresenter::OnNavigatedTo(const ViewerEntryArgs& entry) {
    log.Info("Viewer: entered to show '{}', skip guide {}, guide seen {}, model '{}', guided {}", entry.focusName,
             entry.skipGuide, settings.Values().viewerHintShown, viewer.Model().ModelKey().Key(),
             guidedMode.IsGuided());
    // Both flags belong to one visit: a stale left would make the reset question ignore its
    // answer, and a stale hiddenKeptForLeaving would skip the next save.
    hiddenKeptForLeaving = false;
    left = false;
    // A guide passed over because of skipGuide is not marked as seen, so a later entry without
    // that flag can still start it.
    if (entry.skipGuide || settings.Values().viewerHintShown)
        return EnterViewer(entry);
    EnterViewer(entry);
    // Marked seen before the guide starts, so that closing it at once never brings it back.
    settings.Set(&UserSettingsData::viewerHintShown, true);
    Start(settings.SaveAsync());
    StartGestureGuide();
}

void ViewerPresenter::EnterViewer(const ViewerEntryArgs& entry) {
    PrepareEntry();
    // Built again for a new window, the viewer keeps what the user selected since it was opened.
    const bool rebuilt = navigation.IsRebuilding();
    // The name given at entry is ignored after a reset that reloads the model, when the guide is
    // skipped and when the screen is rebuilt. A name waiting in detailFocusName wins in all these
    // cases and is used once: with "A" given at entry and "B" waiting, "B" is focused, and the
    // next entry goes by its own name again.
    std::string focusTarget;
    if (!reloadPending && !entry.skipGuide && !rebuilt)
        focusTarget = entry.focusName;
    reloadPending = false;
    std::string detailFocus = std::exchange(detailFocusName, {});
    if (!detailFocus.empty())
        focusTarget = detailFocus;

    view.Show();
    log.Info("Viewer: view shown");
    contentLoader.PublishAudioKinds();
    contentLoader.LoadForScene();
    view.SetModelTitle(Tr(localization, kModelTitle));

    ShowInfoForPrimarySelection();
    ApplyFramingInsets();
    ScheduleFramingInsets(std::string(kEntryInsets));
    if (rebuilt)
        ReframeForWindow();

    if (!text::IsBlank(focusTarget)) {
        // The second try rewrites focusTarget itself, so the log names the structure that was
        // looked for last. An ordinary entry, with no detail name waiting, gets one try only.
        bool found = partFocus.FocusPartByName(focusTarget, true);
        // A detail model shows a paired structure by its right side: the left one is shown there as its mirror.
        if (!found && !detailFocus.empty() && SideOf(focusTarget) == Side::Left) {
            focusTarget = fmt::format("{}{}", WithoutSideSuffix(focusTarget), SideSuffix(Side::Right));
            found = partFocus.FocusPartByName(focusTarget, true);
        }
        log.Info("Viewer: {} '{}'", found ? "showing" : "the model has no", focusTarget);
    }
    // Applied before RefreshSelectionState, so that the layer toggles are synced after the
    // structures have been hidden.
    if (const std::optional<LayerVisibilityRecord> pending = visibilityStore.TakePending())
        ApplyHiddenStructures(*pending);

    RefreshSelectionState();
    SpawnHotspots();
    // The request is used up here, so the panel reopens for this entry alone. The toggles are
    // synced once more now that the panel counts as open.
    if (visits.reopenLayersPanel.ConsumeOneShot()) {
        layersPanelOpen = true;
        view.SetLayersPanelOpen(true, false);
        SyncLayerToggles();
    }
    if (oneShot && oneShot->ConsumeOneShot())
        Start(RunGuardedAsync([this] { return FrameSelectionAndLogAsync(); }, std::string(kFramingAfterLoad)));
}

// Runs before the view is shown, so the guided look is off and the snapshot raised by SyncLabels
// has gone out by the time the view appears. AttachSelectionEvents is matched by
// DetachSelectionEvents in OnNavigatedFrom.
void ViewerPresenter::PrepareEntry() {
    guidedMode.SetGuidedMode(false);
    view.SetGuidedViewMode(false);
    log.Info("Viewer: entry prepared");
    partFocus.AttachSelectionEvents();
    modes.SyncLabels();
    contentLoader.PublishAudioKinds();
    SyncLayerSetKey();
}

// Keys are compared in canonical form, so two keys that share one count as the same layer set and
// keep lastLayerStateText. A change of set clears the text, which described the layers of the
// previous one.
void ViewerPresenter::SyncLayerSetKey() {
    std::string key = CanonicalLayerSetKey(viewer.Model().ModelKey().Key());
    if (key == currentLayerSetKey)
        return;
    currentLayerSetKey = std::move(key);
    lastLayerStateText.clear();
}

void ViewerPresenter::RefreshSelectionState() {
    UpdateRelatedButton();
    UpdateDetailModelAvailability();
    RefreshInfoAvailability();
    SyncLayerToggles();
}

void ViewerPresenter::SpawnHotspots() {
    const std::string key = viewer.Model().ModelKey().Key();
    SceneObject* root = viewer.Model().Scene().Root();
    // Back on the same model, its hotspots are still there, with what was visited.
    if (!root || !key.ends_with(kDetailSuffix) || hotspots.HasHotspots())
        return;
    hotspots.Spawn(*root, key);
    log.Info("Viewer: {} hotspots on {}", hotspots.Spawned().size(), key);
    // EnterViewer focuses its structure before the hotspots exist, so their highlight has to catch
    // up here.
    HighlightSelectedHotspot();
}

// A primary selection without a hotspot changes nothing: a highlight set earlier is left as it is.
void ViewerPresenter::HighlightSelectedHotspot() {
    if (SceneObject* hotspot = hotspots.HotspotFor(PrimarySelection()))
        hotspots.Highlight(hotspot);
}

void ViewerPresenter::OnNavigatedFrom() {
    left = true;
    ++insetsGeneration;
    // After ResetViewer the hidden structures are saved already, and a second save would record
    // the model as the reset left it. The exchange clears the flag, so the skip holds for one
    // leaving only.
    if (!std::exchange(hiddenKeptForLeaving, false))
        SaveHiddenStructures();
    // Built again for a new window, the screen is not left as the user sees it: the selection stays.
    if (!navigation.IsRebuilding())
        viewer.Selection().Controller().ClearSelection();
    partFocus.DetachSelectionEvents();
    contentLoader.CancelAll();
    view.SetBusy(false);
    // Only a running guide: the guided mode that a quiz start entered belongs to the quiz now.
    if (guideActive)
        StopGestureGuide();
    view.Hide();
    // The framing service is the viewer's and outlives this visit, so the room kept free for this
    // screen's panels is given back.
    IFramingService& framing = viewer.Focus().Framing();
    framing.SetViewportInsets(0, 0);
    framing.SetInsets(0, 0);
    framing.SetTopInset(0);
}

Task<> ViewerPresenter::ConfirmResetViewerAsync() {
    const bool reset = co_await view.AskToResetAsync();
    // The screen may have been left, or closed, while the question was open: the answer is then for nothing.
    if (!reset || left || IsDisposed())
        co_return;
    ResetViewer();
}

// Closes the menu and the panel, then goes one of three ways. With touch tuning the default model
// is reloaded in a task. Otherwise the scene is reset, and a model with a key is loaded again
// through the loading screen, while a blank key ends with the reset alone.
void ViewerPresenter::ResetViewer() {
    view.HideToolsMenuNow();
    view.CloseSearchPanel();
    if (platformProfile && platformProfile->UseTouchTuning()) {
        Start(RunGuardedAsync([this] { return ResetDefaultModelAsync(); }, std::string(kDefaultModelReload)));
        return;
    }
    // The model on screen starts afresh, a detail model as well: the model it was opened from is where Back still
    // leads, so the key to return to is kept.
    const std::string key = viewer.Model().ModelKey().Key();
    if (!text::IsBlank(key)) {
        // Kept as the user left it, before the reset hides the whole model.
        SaveHiddenStructures();
        hiddenKeptForLeaving = true;
    }
    viewer.Loading().SceneResetter().Reset();
    // The resetter works on the scene without going through the mode service, so the service reads
    // the tools' states again.
    modes.Refresh();
    // Makes the next EnterViewer ignore the structure named at entry. With a blank key no load
    // follows, so the flag is taken back below; left set, it would cost a later entry its focus.
    reloadPending = true;
    if (text::IsBlank(key)) {
        reloadPending = false;
        RefreshSelectionState();
        return;
    }
    navigation.Open<ContentLoadingView>(
        ContentLoadingArgs{.key = key, .returnAfterLoad = true, .resetViewAfterLoad = true});
}

// The data is read before the panel opens, so the first opening includes the time of that load
// unless a search has already caused it.
void ViewerPresenter::OnSearchPanelRequested() {
    ClearSelectionIfAny();
    search.Prepare();
    view.OpenSearchPanel();
}

// A group object counts as a selection even when the list of selected structures is empty.
void ViewerPresenter::ClearSelectionIfAny() {
    const ISelectionSet& set = viewer.Selection().Set();
    if (!set.Selected().empty() || set.GroupObject())
        viewer.Selection().Controller().ClearSelection();
}

// The panel is closed first, so that it is not still open when the user comes back from the search
// screen.
void ViewerPresenter::OpenSearchScreen() {
    view.CloseSearchPanel();
    navigation.Open(ScreenKey::Of<SearchView>());
}

void ViewerPresenter::ShowMessage(TextKey message) {
    popups.ShowMessage(Tr(localization, message));
}

void ViewerPresenter::ShowColourToolHint() {
    ShowMessage(kColourHint);
}

void ViewerPresenter::OnContentLoadStarted() {
    view.ShowContentProgress(true);
    view.SetContentProgress(0, Tr(localization, kAudioLoading));
}

void ViewerPresenter::OnContentLoadProgress(const LayerLoadProgress& progress) {
    view.SetContentProgress(progress.fraction, progress.text);
}

// The bar started at 0 in OnContentLoadStarted; it is filled to 1 before it goes, whatever
// fraction was reported last.
void ViewerPresenter::OnContentLoadCompleted() {
    view.SetContentProgress(1, Tr(localization, kAudioDone));
    view.ShowContentProgress(false);
}

void ViewerPresenter::ShowFirstSpokenNamesNotice() {
    view.HideToolsMenuNow();
    ShowMessage(kAudioNotice);
}

} // namespace soma
