#include "content/model/model_loader.h"

#include "services/localization/text_key.h"
#include "services/vocabulary/content_keys.h"

namespace soma {
namespace {

// The stages' texts, which the loading screen shows.
constexpr TextKey kLoading = "loading.stage.parts"_text;
constexpr TextKey kPlacing = "loading.stage.placing"_text;
constexpr TextKey kFinishing = "loading.stage.finishing"_text;

} // namespace

std::string ModelLoader::ShortKeyOf(std::string_view key) {
    std::string_view suffix;
    for (const Side side : kSides)
        if (key.ends_with(SideSuffix(side))) {
            suffix = key.substr(key.size() - SideSuffix(side).size());
            key.remove_suffix(suffix.size());
        }
    const std::vector<std::string> tokens = text::Split(key, kKeySeparator);
    return (tokens.empty() ? std::string() : text::ToLower(tokens.back())) + std::string(suffix);
}

Task<> ModelLoader::LoadAsync(LayerLoadRequest request, CancellationToken token) {
    if (downloads)
        downloads->CancelContentDownload();
    std::exception_ptr failure;
    try {
        co_await RunStagesAsync(request, token);
    } catch (const OperationCancelled&) {
        failure = std::current_exception();
    } catch (const std::exception& error) {
        log.Error("The model '{}' did not load: {}", request.key, error.what());
        failure = std::current_exception();
    }
    if (downloads)
        downloads->RestartContentDownload();
    if (failure)
        std::rethrow_exception(failure);
}

Task<> ModelLoader::RunStagesAsync(LayerLoadRequest request, CancellationToken token) {
    currentKey.SetPreviousKey(currentKey.Key());
    currentKey.SetKey(request.key);
    currentKey.SetShortKey(ShortKeyOf(request.key));
    progressChanged.Raise(0);
    statusChanged.Raise(localization.GetText(kLoading));

    // Reports reach the screens at the next update, never inside the loader's own call; one that arrives after the
    // parts have loaded is passed over, so the progress never goes back.
    const auto loading = std::make_shared<bool>(true);
    struct EndsLoading {
        std::shared_ptr<bool> loading;
        ~EndsLoading() { *loading = false; }
    } const ending{loading};
    const Handle<ModelLoader> self(*this);
    const FractionProgress fraction = [self, loading](float done) {
        MainLoop::Current().Post([self, loading, done] {
            if (self && *loading)
                self->progressChanged.Raise(done * 0.85f);
        });
    };
    const TextProgress status = [self, loading](const std::string& text) {
        MainLoop::Current().Post([self, loading, text] {
            if (self && *loading)
                self->statusChanged.Raise(text);
        });
    };
    const std::vector<LoadedItem> items =
        co_await loader.LoadAllAsync(expander.ExpandSpec(request.key), fraction, status, token);
    *loading = false;
    // Nothing to show is a failure, and leaves the model as it was. The asset loader fails by itself when what it
    // found did not arrive, so no items here means that nothing lies under the key.
    if (items.empty())
        throw EmptyModelError(request.key);
    progressChanged.Raise(0.85f);
    statusChanged.Raise(localization.GetText(kPlacing));

    std::vector<SceneObject*> parts = co_await assembler.InstantiateAsync(items, token);
    pruner.Prune(parts);
    if (request.resetHistory)
        history.Clear();
    history.CaptureCurrent();
    progressChanged.Raise(0.95f);
    statusChanged.Raise(localization.GetText(kFinishing));

    if (request.focusAfterLoad && framing) {
        // The new parts go through an update before the camera frames them.
        co_await NextFrame();
        co_await NextFrame();
        framing->FocusSelection();
    }
    modelLoaded.Raise(ModelLoadResult{request.key, std::move(parts)});
    progressChanged.Raise(1);
    statusChanged.Raise("");
}

Task<> ModelLoader::AddKeysAsync(std::vector<std::string> keys, FractionProgress progress, CancellationToken token) {
    if (keys.empty())
        co_return;
    const auto report = [&](float value) {
        if (progress)
            progress(value);
    };
    report(0);
    const std::vector<LoadedItem> items = co_await loader.LoadKeysAsync(keys, progress, token);
    report(0.9f);
    co_await assembler.InstantiateAsync(items, token);
    report(0.98f);
    history.CaptureCurrent();
    report(1);
}

} // namespace soma
