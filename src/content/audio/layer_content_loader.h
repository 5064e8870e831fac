// The packs of spoken names that the model on screen needs: which ones, their download with progress, the prefetch
// of the others, and the preload of the clips of the parts on screen.
#pragma once

#include "content/audio/part_audio_player.h"
#include "content/model/labelled_asset_loader.h"
#include "content/model/model_scene.h"
#include "engine/io/preferences.h"
#include "services/analytics/event_reporter.h"
#include "services/records/current_model_key.h"

namespace soma {

// What the loader reads of the viewer's selection.
class ISelectedParts {
public:
    virtual ~ISelectedParts() = default;

    virtual SceneObject* GroupObject() const = 0;
    // The newest entry of the selection, or null when it is empty or that part is gone.
    virtual SceneObject* LastSelected() const = 0;
};

// The packages' side of a pack: what is left to fetch, and fetching it.
class IPackDownloads {
public:
    virtual ~IPackDownloads() = default;

    virtual Task<std::uint64_t> DownloadSizeAsync(std::string key) = 0;
    // False, after a warning, when the download failed; cancellation ends it with OperationCancelled.
    virtual Task<bool> DownloadAsync(std::string key, FractionProgress progress, CancellationToken token) = 0;
};

class PackageDownloads final : public Object, public IPackDownloads {
public:
    PackageDownloads(Packages& packages, ILogService& log) : packages(packages), log(log) {}

    Task<std::uint64_t> DownloadSizeAsync(std::string key) override;
    Task<bool> DownloadAsync(std::string key, FractionProgress progress, CancellationToken token) override;

private:
    Packages& packages;
    ILogService& log;
};

struct AudioKindStates {
    bool primaryEnabled = false;
    bool secondaryEnabled = false;

    bool operator==(const AudioKindStates&) const = default;
};

struct LayerLoadProgress {
    float fraction = 0;
    int done = 0;
    int total = 0;
    std::string text;

    bool operator==(const LayerLoadProgress&) const = default;
};

// Works only while a kind of part audio is on. The viewer presenter listens to the events, binds its two audio buttons
// to the toggles, and calls CancelAll when it goes. Main thread only: one load at a time, at most one prefetch and one
// preload; a newer load cancels the load and the prefetch before it.
class ILayerContentLoader {
public:
    virtual ~ILayerContentLoader() = default;

    virtual void PublishAudioKinds() = 0;
    // Turns the kind on or off, then fetches or cancels, and speaks the selected part when it came on.
    virtual void TogglePrimaryAudio() = 0;
    virtual void ToggleSecondaryAudio() = 0;
    // The packs of the model on screen, without progress.
    virtual void LoadForScene() = 0;
    // The packs of the part, then it is spoken.
    virtual void LoadForPart(SceneObject* part) = 0;
    virtual void CancelAll() = 0;

    Signal<const AudioKindStates&> audioKindsChanged;
    // Once, the first time any kind is turned on, unless a selected part is spoken then.
    Signal<> firstAudioEnabled;
    // They pair up per load that shows progress or downloads anything.
    Signal<> downloadStarted;
    Signal<const LayerLoadProgress&> downloadProgress;
    Signal<> downloadEnded;
};

class LayerContentLoader final : public Object, public ILayerContentLoader {
public:
    // The pack of the landmarks, which every model has and which group objects belong to.
    static constexpr std::string_view kAlwaysLayerKey = "landmark";
    static constexpr std::string_view kAudioNoticePreference = "viewer.audioNoticeShown";
    static constexpr std::string_view kFallbackPartName = "none";
    static constexpr std::string_view kPrimaryAction = "audio_names";
    static constexpr std::string_view kSecondaryAction = "audio_sentences";
    static constexpr int kPreloadBatch = 4;

    LayerContentLoader(IPartAudioPlayer& player, const IUserSettings& settings, Preferences& preferences,
                       ISelectedParts& selection, ICurrentModelKey& modelKey, IEventReporter& reporter,
                       IPartAudioService& partAudio, IAssetLoader& clips, IModelScene& scene, IPackDownloads& packs,
                       ILogService& log, ILocalizationService& localization);
    ~LayerContentLoader() override;

    void PublishAudioKinds() override;
    void TogglePrimaryAudio() override;
    void ToggleSecondaryAudio() override;
    void LoadForScene() override;
    void LoadForPart(SceneObject* part) override;
    void CancelAll() override;

    // The pack of a part's category, with the landmarks' for group objects; nothing for a category without one.
    static std::optional<std::string_view> LayerKeyOfCategory(std::string_view category);
    // "audio_bone_ru"
    static std::string PackKey(std::string_view layerKey, std::string_view language);
    // "2 of 5", in the interface's language.
    std::string FormatCount(int done, int total) const;

    // In the order found.
    using KeySet = OrderedSet<std::string>;

    KeySet LayerKeysOfCurrentModel() const;
    KeySet LayerKeysOfLoadedParts();
    KeySet LayerKeysOfPart(SceneObject* part);
    std::string ContentLanguage() const;
    // The packs known to be on the device.
    bool IsKnownLoaded(std::string_view key) const;

private:
    void AddLayerKeyOfPart(SceneObject* part, KeySet& keys) const;
    KeySet SceneLayerKeys();
    bool IsAnyKindEnabled() const;
    std::string SelectedPartName() const;
    SceneObject* PartToSpeak() const;
    void ReportDownloadProgress(float done, int total, std::string text);

    Task<> ToggleAudioKindAsync(std::string action, PartAudioKinds kind);
    Task<> LoadForSceneAsync();
    Task<> LoadForPartAsync(Handle<SceneObject> part);
    Task<> LoadLayerPacksAsync(KeySet layerKeys, bool showProgress);
    Task<> PrefetchPacksAsync(std::vector<std::string> keys, std::shared_ptr<CancellationSource> source);
    Task<> PreloadClipsAsync(std::vector<std::string> keys, CancellationToken token);
    void PrefetchLayerPacks();
    void CancelCurrentLoad();
    void CancelPackPrefetch();
    void PreloadPartAudio();
    std::vector<std::string> CollectPartAudioKeys();
    std::vector<std::string> MissingPacks(const std::vector<std::string>& layerKeys) const;

    IPartAudioPlayer& player;
    const IUserSettings& settings;
    Preferences& preferences;
    ISelectedParts& selection;
    ICurrentModelKey& modelKey;
    IEventReporter& reporter;
    IPartAudioService& partAudio;
    IAssetLoader& clips;
    IModelScene& scene;
    IPackDownloads& packs;
    ILogService& log;
    ILocalizationService& localization;

    std::shared_ptr<CancellationSource> loadCancel;
    // Whether the current load raised downloadStarted.
    bool loadStarted = false;
    std::shared_ptr<CancellationSource> prefetchCancel;
    std::shared_ptr<CancellationSource> preloadCancel;
    bool partsPreloaded = false;
    OrderedSet<std::string, IgnoreCase> loadedKeys;
};

} // namespace soma
