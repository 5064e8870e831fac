#include "news/loading/content_loading_presenter.h"

#include "engine/core/waits.h"
#include "engine/text/text.h"
#include "ui/quiz_args.h"
#include "ui/texts.h"

namespace soma {

class QuizView;
class ViewerView;

namespace {

std::string Describe(Vec3 vector) {
    return fmt::format("({:.3f}, {:.3f}, {:.3f})", vector.x, vector.y, vector.z);
}

std::string Describe(Quat rotation) {
    return fmt::format("({:.3f}, {:.3f}, {:.3f}, {:.3f})", rotation.x, rotation.y, rotation.z, rotation.w);
}

} // namespace

ContentLoadingPresenter::ContentLoadingPresenter(ContentLoadingView& view, INavigationService& navigation,
                                                 ILogService& log, IModelLoader& loader, ICurrentModelKey& currentKey,
                                                 ILoadingHints& hints, IPopupService& popups,
                                                 ILocalizationService& localization, OneShotFlag& oneShot,
                                                 const ScreenRegistry& screens, IUserSettings* settings,
                                                 ICameraController* camera, IPivotProvider* pivot,
                                                 IModelFraming* framing)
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
      viewHandle(view) {}

void ContentLoadingPresenter::OnNavigatedTo(const ContentLoadingArgs& args) {
    running = RunGuardedAsync([this, args] { return StartAsync(args); }, std::string(kOperationName));
}

void ContentLoadingPresenter::OnNavigatedFrom() {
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
    Detach();
    loaderHandlers += loader.progressChanged.Connect([this](float value) {
        if (loadingShown && viewHandle)
            view.SetProgress(value);
    });
    loaderHandlers += loader.statusChanged.Connect([this](const std::string& text) {
        if (loadingShown && viewHandle && !text.empty())
            view.SetStatus(text);
    });
    loaderHandlers += loader.modelLoaded.Connect([this](const ModelLoadResult& result) { HandleModelLoaded(result); });
}

void ContentLoadingPresenter::Detach() {
    loaderHandlers = {};
}

void ContentLoadingPresenter::StartLoadingScreen() {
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
    co_await NextFrame(token);
}

Task<> ContentLoadingPresenter::StartAsync(ContentLoadingArgs args) {
    // Opened without a model: the screen only stands, as for its pictures.
    if (text::IsBlank(args.key))
        co_return;
    returnAfterLoad = args.returnAfterLoad;
    resetViewAfterLoad = args.resetViewAfterLoad;
    next = args.next;
    const LayerLoadRequest request{
        .key = args.key, .focusAfterLoad = args.focusAfterLoad, .resetHistory = args.resetHistory};

    if (loading)
        loading->Cancel();
    loading.emplace();
    const CancellationToken token = loading->Token();
    loadingShown = false;
    Attach();
    StartLoadingScreen();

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
    if (resetViewAfterLoad) {
        if (pivot)
            pivot->ClearPivotOverride();
        if (camera)
            camera->ResetView();
    }
    const bool returnWithReset = returnAfterLoad && resetViewAfterLoad;
    if (framing)
        framing->FocusSelection();
    LogLoadSummary(result.key, resetViewAfterLoad);
    resetViewAfterLoad = false;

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
