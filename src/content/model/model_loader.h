#pragma once

#include "content/content_downloads.h"
#include "content/model/labelled_asset_loader.h"
#include "content/model/model_assembly.h"
#include "content/model/part_state_history.h"

namespace soma {

// A model key under which the content files nothing, such as organs of an arm: the content is there and whole, and
// this key has no structure in it.
class EmptyModelError : public UnknownKeyError {
public:
    explicit EmptyModelError(std::string_view key) : UnknownKeyError(key) {}
};

struct LayerLoadRequest {
    std::string key;
    bool focusAfterLoad = true;
    bool resetHistory = true;
};

struct ModelLoadResult {
    std::string key;
    std::vector<SceneObject*> loadedParts;
};

// Frames the view on what is selected, or on the whole model; the viewer's camera does it.
class IModelFraming {
public:
    virtual ~IModelFraming() = default;

    virtual void FocusSelection() = 0;
};

// Turns a model key into the parts of the model, with progress, in three stages: loading, placing, finishing.
class IModelLoader {
public:
    virtual ~IModelLoader() = default;

    // Fails, after a log line, with what made the load fail; the model is then left as it was. A key with no
    // structure behind it fails with EmptyModelError, a load that found structures and could not bring them with
    // another error.
    virtual Task<> LoadAsync(LayerLoadRequest request, CancellationToken token) = 0;
    // Adds the parts of these names to the model as it is.
    virtual Task<> AddKeysAsync(std::vector<std::string> keys, FractionProgress progress, CancellationToken token) = 0;

    Signal<float> progressChanged;
    Signal<const std::string&> statusChanged;
    Signal<const ModelLoadResult&> modelLoaded;
};

class ModelLoader final : public Object, public IModelLoader {
public:
    ModelLoader(ILogService& log, ILabelledAssetLoader& loader, IModelAssembler& assembler, IPartStateHistory& history,
                ICurrentModelKey& currentKey, IModelPruner& pruner, const IModelKeyExpander& expander,
                ILocalizationService& localization, IModelFraming* framing, IContentDownloads* downloads)
        : log(log),
          loader(loader),
          assembler(assembler),
          history(history),
          currentKey(currentKey),
          pruner(pruner),
          expander(expander),
          localization(localization),
          framing(framing),
          downloads(downloads) {}

    Task<> LoadAsync(LayerLoadRequest request, CancellationToken token) override;
    Task<> AddKeysAsync(std::vector<std::string> keys, FractionProgress progress, CancellationToken token) override;

    // The last token of the key, with its side suffix: "arm(r)".
    static std::string ShortKeyOf(std::string_view key);

private:
    Task<> RunStagesAsync(LayerLoadRequest request, CancellationToken token);

    ILogService& log;
    ILabelledAssetLoader& loader;
    IModelAssembler& assembler;
    IPartStateHistory& history;
    ICurrentModelKey& currentKey;
    IModelPruner& pruner;
    const IModelKeyExpander& expander;
    ILocalizationService& localization;
    IModelFraming* framing;
    IContentDownloads* downloads;
};

} // namespace soma
