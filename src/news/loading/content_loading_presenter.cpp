/*
 * Loads a model by its key, or the structures of a content item, behind a loading screen and then
 * moves the user on. A key goes through LoadAsync, and the loader's modelLoaded signal leads to
 * HandleModelLoaded, which picks the next screen; an item goes through AddKeysAsync, and
 * LoadItemAsync itself opens the reader afterwards. Both paths share `loading`, the cancellation
 * source of the current run, and `loadingShown`, which must be set before texts or progress are
 * written to the view. A new load cancels the one before it, and leaving or disposing cancels the
 * current one.
 */
#include "news/loading/content_loading_presenter.h"

#include "content/library/lesson_markup.h"
#include "engine/core/waits.h"
#include "engine/text/text.h"
#include "services/vocabulary/model_kinds.h"
#include "ui/quiz_args.h"
#include "ui/reader_args.h"
#include "ui/texts.h"

namespace soma {

class QuizView;
class ReaderView;
class ViewerView;

namespace {

// Three decimals each: (1, 2.5, 0) is written as "(1.000, 2.500, 0.000)".
std::string Describe(Vec3 vector) {
    return fmt::format("({:.3f}, {:.3f}, {:.3f})", vector.x, vector.y, vector.z);
}

std::string Describe(Quat rotation) {
    return fmt::format("({:.3f}, {:.3f}, {:.3f}, {:.3f})", rotation.x, rotation.y, rotation.z, rotation.w);
}

} // namespace

// The collaborators passed as pointers may be null, and each is checked before it is used. No
// loader signal is connected here; Attach does that when a key is loaded.
ContentLoadingPresenter::ContentLoadingPresenter(
    ContentLoadingView& view, INavigationService& navigation, ILogService& log, IModelLoader& loader,
    ICurrentModelKey& currentKey, ILoadingHints& hints, IPopupService& popups, ILocalizationService& localization,
    OneShotFlag& oneShot, const ScreenRegistry& screens, IUserSettings* settings, ICameraController* camera,
    IPivotProvider* pivot, IModelFraming* framing, const IContentItemSource* items, const IStructureCatalog* structures,
    IModelPruner* pruner, IPartGroupResolver* groups)
    : ScreenPresenterOf(navigation, log),
      view(view),
      loader(loader),
      currentKey(currentKey),
      hints(hints),
      popups(popups),
      localization(localization),
      oneShot(oneShot),
      screens(screens),
      settings(settings),
      camera(camera),
      pivot(pivot),
      framing(framing),
      items(items),
      structures(structures),
      pruner(pruner),
      groups(groups),
      viewHandle(view) {}

void ContentLoadingPresenter::OnNavigatedTo(const ContentLoadingArgs& args) {
    // The lambda copies the arguments, since `args` only refers to the caller's, and StartAsync
    // takes them by value, so its coroutine has its own copy across every wait.
    running = RunGuardedAsync([this, args] { return StartAsync(args); }, std::string(kOperationName));
}

void ContentLoadingPresenter::OnNavigatedFrom() {
    // Cancelled before it is dropped: a run that is still waiting holds a token of this source and
    // learns from it that its load is over.
    if (loading)
        loading->Cancel();
    loading.reset();
    Detach();
    if (loadingShown && viewHandle)
        view.HideView();
}

void ContentLoadingPresenter::OnDispose() {
    if (loading)
        loading->Cancel();
    loading.reset();
    Detach();
}

void ContentLoadingPresenter::Attach() {
    // Without this, a second Attach would add to the first one's handlers, and one loaded model
    // would run HandleModelLoaded twice.
    Detach();
    loaderHandlers += loader.progressChanged.Connect([this](float value) {
        if (loadingShown && viewHandle)
            view.SetProgress(value);
    });
    loaderHandlers += loader.statusChanged.Connect([this](const std::string& text) {
        // An empty text is ignored, so the last status stays readable.
        if (loadingShown && viewHandle && !text.empty())
            view.SetStatus(text);
    });
    loaderHandlers += loader.modelLoaded.Connect([this](const ModelLoadResult& result) { HandleModelLoaded(result); });
}

void ContentLoadingPresenter::Detach() {
    loaderHandlers = {};
}

void ContentLoadingPresenter::StartLoadingScreen() {
    // Does its work once for each load, until a new load clears `loadingShown`. Without settings
    // the hints are shown.
    if (loadingShown || !viewHandle)
        return;
    loadingShown = true;
    // The user may have turned the hints off in the settings.
    view.SetHints(!settings || settings->Values().showHints ? hints.GetHints() : std::vector<std::string>());
    view.ShowView();
    view.ResetProgress();
}

Task<> ContentLoadingPresenter::SetStatusAsync(std::string text, CancellationToken token) {
    if (loadingShown && viewHandle)
        view.SetStatus(text);
    // The frame between gives the new text a chance to be drawn before the caller goes on with the
    // load.
    co_await NextFrame(token);
}

// An item takes precedence: with both an item and a key, the key is not looked at. When both are
// blank nothing is loaded and no handler is attached.
Task<> ContentLoadingPresenter::StartAsync(ContentLoadingArgs args) {
    if (!text::IsBlank(args.item)) {
        co_await LoadItemAsync(args.item);
        co_return;
    }
    // Opened without a model: the screen only stands, as for its pictures.
    if (text::IsBlank(args.key))
        co_return;
    // Kept in members because HandleModelLoaded, which is called by the loader's signal, needs
    // them and does not see these arguments.
    returnAfterLoad = args.returnAfterLoad;
    resetViewAfterLoad = args.resetViewAfterLoad;
    next = args.next;
    const LayerLoadRequest request{
        .key = args.key, .focusAfterLoad = args.focusAfterLoad, .resetHistory = args.resetHistory};

    if (loading)
        loading->Cancel();
    loading.emplace();
    // A copy of its own, so that this run can still ask about its own source after `loading` has
    // been reset or replaced.
    const CancellationToken token = loading->Token();
    // StartLoadingScreen returns at once while this is set, so a second load has to clear it to
    // get fresh hints and an empty bar.
    loadingShown = false;
    // Attached before the load begins, since modelLoaded is what moves the user on; raised with no
    // handler, it would leave the screen standing.
    Attach();
    StartLoadingScreen();
    if (loadingShown && viewHandle)
        view.SetTitle(Tr(localization, "loading.title"_text));

    // The catches only note a failure, and the user is told after the handlers and the source have
    // been released. A cancellation leaves this null, so it ends without a message.
    std::exception_ptr failure;
    bool empty = false;
    try {
        co_await SetStatusAsync(Tr(localization, "loading.status.preparing"_text), token);
        co_await loader.LoadAsync(request, token);
    } catch (const OperationCancelled&) {
    } catch (const EmptyModelError& error) {
        log.Info("The model '{}' has nothing to show: {}", request.key, error.what());
        failure = std::current_exception();
        empty = true;
    } catch (const std::exception& error) {
        log.Error("The model '{}' could not be shown: {}", request.key, error.what());
        failure = std::current_exception();
    }
    // A later load of the same screen owns the source by now.
    if (!token.IsCancelled()) {
        Detach();
        loading.reset();
    }
    if (failure) {
        // Back first: going back closes an open pop-up, and the message must stay.
        GoBackOrHome();
        // A key under which the content has no structure: nothing failed, and trying again would not help.
        if (empty)
            popups.ShowTitledMessage(Tr(localization, "loading.empty.model"_text),
                                     Tr(localization, "loading.empty.title"_text));
        else
            popups.ShowTitledMessage(Tr(localization, "loading.error.model"_text),
                                     Tr(localization, "loading.error.title"_text));
    }
}

void ContentLoadingPresenter::HandleModelLoaded(const ModelLoadResult& result) {
    Detach();
    // The loader has set the short key with the model's side, which a key's last token alone would lose.
    currentKey.SetKey(result.key);
    // The reset goes before FocusSelection, so that the framing has the last word on the view.
    if (resetViewAfterLoad) {
        if (pivot)
            pivot->ClearPivotOverride();
        if (camera)
            camera->ResetView();
    }
    // Taken now, because resetViewAfterLoad is cleared further down, before the return is handled.
    // With both flags set the one-shot flag is raised ahead of GoBack; with returnAfterLoad alone
    // the user just goes back.
    const bool returnWithReset = returnAfterLoad && resetViewAfterLoad;
    if (framing)
        framing->FocusSelection();
    LogLoadSummary(result.key, resetViewAfterLoad);
    resetViewAfterLoad = false;

    // The first case that fits wins: going back, then a quiz, then the viewer. A request to return
    // therefore ignores `next`, even if it holds a quiz.
    if (returnAfterLoad) {
        if (returnWithReset)
            oneShot.SetOneShot();
        if (loadingShown && viewHandle)
            view.HideView();
        navigation.GoBack();
        return;
    }
    // A quiz run to resume goes on, on its model, where it was left.
    if (next.Holds<QuizArgs>()) {
        if (loadingShown && viewHandle)
            view.HideView();
        navigation.Open<QuizView>(std::move(next));
        return;
    }
    // The registry is asked first, so that a build without this screen ends in a log line and a
    // way back instead of a navigation to it.
    const ScreenKey viewer = ScreenKey::Of<ViewerView>();
    const bool viewerBuilt =
        std::ranges::any_of(screens.All(), [&](const ScreenDescriptor& screen) { return screen.View() == viewer; });
    if (!viewerBuilt) {
        // The model stays loaded for when the viewer comes; the user goes back to where the request came from.
        log.Info("The model '{}' is loaded, and this build has no viewer to show it", result.key);
        if (loadingShown && viewHandle) {
            view.SetProgress(1);
            view.SetStatus(Tr(localization, "loading.status.ready"_text));
        }
        GoBackOrHome();
        return;
    }
    if (loadingShown && viewHandle)
        view.HideView();
    navigation.Open(viewer, std::move(next));
}

// Turns an item's patterns into the names to load. If "femur" is known and "nope" is not, the two
// become "femur" alone; "nope" by itself is kept, so that the load has something to fail on.
// Without a catalog no name is checked.
std::vector<std::string> ContentLoadingPresenter::BuildPartNames(std::span<const std::string> patterns,
                                                                 IPartGroupResolver* groups,
                                                                 const IStructureCatalog* structures) {
    std::vector<std::string> names = markup::SplitMemberLists(patterns);
    // Only the resolver can turn a group into names, so without one the entries written as groups
    // are dropped.
    if (groups)
        names = groups->ResolvePatterns(names);
    else
        std::erase_if(names, [](const std::string& name) { return markup::IsWrittenAsGroup(name); });
    // As the reader does: one unknown name among known ones is left out; an item of unknown names alone fails to
    // load, and says so.
    if (structures && std::ranges::any_of(names, [&](const std::string& name) { return structures->Find(name); }))
        std::erase_if(names, [&](const std::string& name) { return structures->Find(name) == nullptr; });
    return names;
}

// Collects the kinds of all the named structures and answers with the one they share. "Hand" and
// "hand" count once and give "hand"; "hand, foot" makes two, so the answer is the body's token, as
// it is when no name is known or no kind is written.
std::string ContentLoadingPresenter::ShortKeyOfStructures(std::span<const std::string> names,
                                                          const IStructureCatalog& structures) {
    OrderedSet<std::string, IgnoreCase> kinds;
    for (const std::string& name : names)
        if (const StructureRecord* record = structures.Find(name))
            for (const std::string& kind : text::SplitTrimmed(record->kinds, ','))
                kinds.Add(text::ToLower(kind));
    return kinds.size() == 1 ? kinds.Items().front() : std::string(KindToken(ModelKind::Body));
}

// Attaches no loader handlers: progress comes through a callback, and the end of the load is the
// return of the awaited call. HandleModelLoaded has no part in this path.
Task<> ContentLoadingPresenter::LoadItemAsync(std::string id) {
    const ContentItem* item = items ? items->GetItem(id) : nullptr;
    if (!item) {
        log.Warning("There is no content item '{}' to load", id);
        // Not from within the opening, which the screen's closing would end under it.
        co_await NextFrame({});
        GoBackOrHome();
        co_return;
    }
    // The id and the names are taken before the first wait of the load, and `item` is not used
    // after it, so it does not matter how long the source keeps the item in place.
    const std::string itemId = item->id;
    const std::vector<std::string> names = BuildPartNames(item->partPatterns, groups, structures);

    if (loading)
        loading->Cancel();
    loading.emplace();
    const CancellationToken token = loading->Token();
    loadingShown = false;
    StartLoadingScreen();
    if (loadingShown && viewHandle)
        view.SetTitle(Tr(localization, "loading.title.item"_text));
    try {
        co_await SetStatusAsync(Tr(localization, "loading.status.preparing"_text), token);
        // An item without names loads nothing and leaves the model as it is, but still goes on to
        // the reader.
        if (!names.empty()) {
            // The pruning goes before the adding, so it cannot touch the structures loaded here.
            if (pruner)
                pruner->Prune({});
            if (structures)
                currentKey.SetShortKey(ShortKeyOfStructures(names, *structures));
            if (loadingShown && viewHandle)
                view.SetStatus(Tr(localization, "loading.status.structures"_text));
            co_await loader.AddKeysAsync(
                names,
                [this](float value) {
                    if (loadingShown && viewHandle)
                        view.SetProgress(value);
                },
                token);
            // AddKeysAsync may return normally although the token was cancelled meanwhile; this
            // stops the run before it moves the camera or opens the reader.
            token.ThrowIfCancelled();
            if (loadingShown && viewHandle) {
                // Held just short of full while the camera is set; the 1 follows once the load has
                // ended without an exception.
                view.SetProgress(0.98f);
                view.SetStatus(Tr(localization, "loading.status.finishing"_text));
            }
            ResetCameraAndFrame();
        }
    } catch (const OperationCancelled&) {
        // `loading` is left alone, as it has been reset by the leaving or belongs to a newer load
        // by now.
        co_return;
    } catch (const std::exception& error) {
        log.Error("The content item '{}' could not be loaded: {}", itemId, error.what());
        loading.reset();
        GoBackOrHome();
        popups.ShowTitledMessage(Tr(localization, "loading.error.item"_text),
                                 Tr(localization, "loading.error.item.title"_text));
        co_return;
    }
    loading.reset();
    if (loadingShown && viewHandle)
        view.SetProgress(1);
    const ScreenKey reader = ScreenKey::Of<ReaderView>();
    if (std::ranges::none_of(screens.All(), [&](const ScreenDescriptor& screen) { return screen.View() == reader; })) {
        // The structures stay loaded for the reader to come; the screen stands, as the navigation would leave it.
        log.Info("The content item '{}' is loaded, and this build has no reader to show it", itemId);
        if (loadingShown && viewHandle)
            view.SetStatus(Tr(localization, "loading.status.ready"_text));
        co_return;
    }
    if (loadingShown && viewHandle)
        view.HideView();
    // The item's structures are loaded: the reader keeps them.
    navigation.Open(reader, ReaderArgs{.key = itemId, .keepModel = true});
}

// The order matters: the pivot's override is cleared first, then the camera is reset and takes its
// pivot anew, and only then is the selection framed. A key's load resets the view only on request,
// an item's whenever it has names.
void ContentLoadingPresenter::ResetCameraAndFrame() {
    if (pivot)
        pivot->ClearPivotOverride();
    if (camera) {
        camera->ResetView();
        camera->RefreshPivot();
    }
    if (framing)
        framing->FocusSelection();
}

// Called after the framing, so it records both where the camera is and the goal it is heading for,
// which can differ while it still moves. Without a camera only the key and the flag are logged.
void ContentLoadingPresenter::LogLoadSummary(std::string_view key, bool resetView) {
    if (!camera) {
        log.Info("Loaded '{}', view reset: {}", key, resetView);
        return;
    }
    log.Info("Loaded '{}', view reset: {}; camera at {} turned {}, heading for {} turned {}, about {}", key, resetView,
             Describe(camera->CameraPosition()), Describe(camera->CameraRotation()), Describe(camera->GoalPosition()),
             Describe(camera->GoalRotation()), Describe(camera->Target()));
}

} // namespace soma
