/*
 * Finds the packs of spoken names for the parts in the scene, fetches the ones not yet on the
 * device, and then speaks a part or warms up its clips. The toggles, LoadForScene and LoadForPart
 * all pass through LoadLayerPacksAsync, and afterwards start the clip preload and the prefetch of
 * the remaining packs. Loads and prefetches share loadedKeys, so a pack found by one is skipped by
 * the other. Each kind of work has its own cancellation source, and a coroutine that resumes
 * compares its source with the member to learn whether it is still the current one.
 */
#include "content/audio/layer_content_loader.h"

#include "content/model/part_info.h"
#include "engine/core/waits.h"
#include "services/localization/content_language.h"
#include "services/localization/text_key.h"
#include "services/vocabulary/layer_codes.h"

namespace soma {
namespace {

constexpr TextKey kCheckingText = "loading.audio.checking"_text;
constexpr TextKey kCountFormat = "loading.audio.count"_text;
// With a translation that is not a format of two numbers: the numbers alone.
constexpr std::string_view kBareCount = "{} / {}";

} // namespace

Task<std::uint64_t> PackageDownloads::DownloadSizeAsync(std::string key) {
    co_return packages.DownloadSize(key);
}

Task<bool> PackageDownloads::DownloadAsync(std::string key, FractionProgress progress, CancellationToken token) {
    try {
        co_await packages.DownloadDependenciesAsync(key, progress, token);
        // A download that ends normally after a cancellation must not count as a success.
        token.ThrowIfCancelled();
    } catch (const std::exception& failure) {
        log.Warning("The pack {} did not download: {}", key, failure.what());
        co_return false;
    }
    // The prefetch passes no callback. The closing 1 lets a load that has one pack of five behind
    // it show 2 / 5 before it counts this pack.
    if (progress)
        progress(1);
    co_return true;
}

LayerContentLoader::LayerContentLoader(IPartAudioPlayer& player, const IUserSettings& settings,
                                       Preferences& preferences, ISelectedParts& selection, ICurrentModelKey& modelKey,
                                       IEventReporter& reporter, IPartAudioService& partAudio, IAssetLoader& clips,
                                       IModelScene& scene, IPackDownloads& packs, ILogService& log,
                                       ILocalizationService& localization)
    : player(player),
      settings(settings),
      preferences(preferences),
      selection(selection),
      modelKey(modelKey),
      reporter(reporter),
      partAudio(partAudio),
      clips(clips),
      scene(scene),
      packs(packs),
      log(log),
      localization(localization) {}

LayerContentLoader::~LayerContentLoader() {
    // Cancels the sources directly instead of through CancelAll, so no downloadEnded is raised
    // during destruction.
    for (const auto& source : {loadCancel, prefetchCancel, preloadCancel})
        if (source)
            source->Cancel();
}

std::optional<std::string_view> LayerContentLoader::LayerKeyOfCategory(std::string_view category) {
    // The packs are the term lists under which the content files the clips.
    const std::optional<LayerCode> layer = TryParseLayerCode(category);
    if (!layer)
        return std::nullopt;
    // A layer without a term list has no pack, and gives the same result as an unknown category.
    const std::string_view list = TermListOf(*layer);
    return list.empty() ? std::nullopt : std::optional(list);
}

std::string LayerContentLoader::PackKey(std::string_view layerKey, std::string_view language) {
    return AudioPackKey(layerKey, language);
}

std::string LayerContentLoader::FormatCount(int done, int total) const {
    try {
        // The translated format is known only at run time, so a bad one shows up here as an
        // exception; 2 and 5 then give "2 / 5".
        return fmt::format(fmt::runtime(localization.GetText(kCountFormat)), done, total);
    } catch (const fmt::format_error&) {
        return fmt::format(kBareCount, done, total);
    }
}

void LayerContentLoader::AddLayerKeyOfPart(SceneObject* part, KeySet& keys) const {
    if (!part || part->IsDestroyed())
        return;
    const PartInfo* info = part->GetComponent<PartInfo>();
    // A part without PartInfo has no categories, but its tag can still mark it as a group.
    const std::string_view categories = info ? info->Categories() : std::string_view();
    if (categories == kGroupTag || part->Tag() == kGroupTag) {
        keys.Add(std::string(kAlwaysLayerKey));
        return;
    }
    // A list such as "organ,digestive" is filed under its first category.
    const std::string_view first = categories.substr(0, categories.find(','));
    if (const std::optional<std::string_view> layer = LayerKeyOfCategory(first))
        keys.Add(std::string(*layer));
}

LayerContentLoader::KeySet LayerContentLoader::LayerKeysOfLoadedParts() {
    KeySet keys;
    IPartRegistry& parts = scene.Parts();
    // Inactive objects count too, so a layer that is hidden at the moment still gets its pack.
    for (const std::string& name : parts.Names())
        if (SceneObject* part = parts.Find(name))
            for (SceneObject* object : part->Subtree(Inactive::Include))
                AddLayerKeyOfPart(object, keys);
    return keys;
}

// Derives the packs from the model's key, as a fallback for when the scene yields none. An empty
// key gives an empty set, without even the landmarks, so that callers can tell that nothing is
// known.
LayerContentLoader::KeySet LayerContentLoader::LayerKeysOfCurrentModel() const {
    KeySet keys;
    const std::string& key = modelKey.Key();
    if (key.empty())
        return keys;
    const std::vector<std::string> tokens = text::Split(key, kKeySeparator);
    // The first token is skipped, as it is not read as a category. In the later ones only the part
    // before a comma counts: "organ,digestive" is looked up as "organ".
    for (std::size_t index = 1; index < tokens.size(); ++index) {
        const std::string_view token = tokens[index];
        if (const std::optional<std::string_view> layer =
                LayerKeyOfCategory(text::Trim(token.substr(0, token.find(',')))))
            keys.Add(std::string(*layer));
    }
    keys.Add(std::string(kAlwaysLayerKey));
    return keys;
}

// Goes from the narrowest source to the widest: the part itself, then the parts in the scene, then
// the model's key. A null or destroyed part adds nothing and so leads to the wider ones.
LayerContentLoader::KeySet LayerContentLoader::LayerKeysOfPart(SceneObject* part) {
    KeySet keys;
    AddLayerKeyOfPart(part, keys);
    if (keys.empty())
        keys = LayerKeysOfLoadedParts();
    if (keys.empty())
        keys = LayerKeysOfCurrentModel();
    return keys;
}

LayerContentLoader::KeySet LayerContentLoader::SceneLayerKeys() {
    KeySet keys = LayerKeysOfLoadedParts();
    return keys.empty() ? LayerKeysOfCurrentModel() : keys;
}

bool LayerContentLoader::IsAnyKindEnabled() const {
    return player.IsKindEnabled(PartAudioKinds::Primary) || player.IsKindEnabled(PartAudioKinds::Secondary);
}

std::string LayerContentLoader::ContentLanguage() const {
    return ContentLanguageOf(settings.Values().contentLanguage);
}

bool LayerContentLoader::IsKnownLoaded(std::string_view key) const {
    return loadedKeys.Contains(std::string(key));
}

// The name for the usage report: the group if there is one, else the last selected part, else a
// fixed word, so the report has a name even without a selection.
std::string LayerContentLoader::SelectedPartName() const {
    if (const SceneObject* group = selection.GroupObject(); group && !group->IsDestroyed())
        return group->Name();
    const SceneObject* last = selection.LastSelected();
    return last && !last->IsDestroyed() ? last->Name() : std::string(kFallbackPartName);
}

SceneObject* LayerContentLoader::PartToSpeak() const {
    SceneObject* group = selection.GroupObject();
    SceneObject* part = group ? group : selection.LastSelected();
    return part && !part->IsDestroyed() ? part : nullptr;
}

void LayerContentLoader::ReportDownloadProgress(float done, int total, std::string text) {
    // A negative total would make the upper bound of the clamp below smaller than its lower one,
    // which std::clamp does not allow.
    total = std::max(total, 0);
    if (!downloadProgress.HasHandlers())
        return;
    // With 2 packs done, half of the third and a total of 5, the fraction is 2.5 / 5 = 0.5 and the
    // whole count is 2. A total of 0 gives 0 instead of a division by zero.
    const float fraction = total < 1 ? 0 : Clamp01(done / total);
    const int whole = std::clamp(static_cast<int>(std::floor(done)), 0, total);
    downloadProgress.Raise({fraction, whole, total, std::move(text)});
}

void LayerContentLoader::PublishAudioKinds() {
    audioKindsChanged.Raise(
        {player.IsKindEnabled(PartAudioKinds::Primary), player.IsKindEnabled(PartAudioKinds::Secondary)});
}

void LayerContentLoader::TogglePrimaryAudio() {
    ToggleAudioKindAsync(std::string(kPrimaryAction), PartAudioKinds::Primary);
}

void LayerContentLoader::ToggleSecondaryAudio() {
    ToggleAudioKindAsync(std::string(kSecondaryAction), PartAudioKinds::Secondary);
}

// The toggles do not await this task, so failures have to be dealt with in here. When a newer load
// cancels the one awaited below, the exception skips the speaking and preloading that follow.
Task<> LayerContentLoader::ToggleAudioKindAsync(std::string action, PartAudioKinds kind) {
    try {
        reporter.ReportAction(action, SelectedPartName());
        // Read before the switch, since afterwards the old state is gone. It decides whether the
        // load shows progress: turning a kind on does, turning one off while the other stays on
        // does not.
        const bool wasDisabled = !player.IsKindEnabled(kind);
        const bool noticePending = preferences.GetInt(kAudioNoticePreference) == 0;
        co_await player.ToggleKindAsync(kind);
        const bool nowEnabled = player.IsKindEnabled(kind);
        const bool anyEnabled = IsAnyKindEnabled();
        reporter.SetTimer(UsageTimer::Layer, anyEnabled);
        PublishAudioKinds();
        // Work stops only when both kinds are off; with one still on, the packs are still needed.
        if (anyEnabled)
            co_await LoadLayerPacksAsync(SceneLayerKeys(), wasDisabled);
        else
            CancelAll();
        // Looked up after the download, so the part spoken is the one selected now, not the one
        // selected when the button was pressed.
        SceneObject* part = nowEnabled ? PartToSpeak() : nullptr;
        // The notice asks for a selection; one that is spoken at once needs no telling.
        if (nowEnabled && noticePending) {
            // Set even when a part is spoken instead, so the notice is used up either way.
            preferences.SetInt(kAudioNoticePreference, 1);
            if (!part)
                firstAudioEnabled.Raise();
        }
        if (part)
            player.Play(*part, kind);
        if (anyEnabled) {
            if (!partsPreloaded)
                PreloadPartAudio();
            PrefetchLayerPacks();
        }
    } catch (const OperationCancelled&) {
    } catch (const std::exception& failure) {
        log.Warning("The spoken names could not be switched: {}", failure.what());
    }
}

void LayerContentLoader::LoadForScene() {
    if (IsAnyKindEnabled())
        LoadForSceneAsync();
}

Task<> LayerContentLoader::LoadForSceneAsync() {
    try {
        co_await LoadLayerPacksAsync(SceneLayerKeys(), false);
        if (!partsPreloaded)
            PreloadPartAudio();
        // Has to come after the load, which cancels a running prefetch when it begins.
        PrefetchLayerPacks();
    } catch (const OperationCancelled&) {
    } catch (const std::exception& failure) {
        log.Warning("The spoken names of the model did not load: {}", failure.what());
    }
}

void LayerContentLoader::LoadForPart(SceneObject* part) {
    if (part && !part->IsDestroyed() && IsAnyKindEnabled())
        LoadForPartAsync(part);
}

// Takes a handle because the part can be destroyed while the packs download. The name is copied
// first, so the warning does not need the part, and the handle is tested again before playing.
Task<> LayerContentLoader::LoadForPartAsync(Handle<SceneObject> part) {
    const std::string name = part->Name();
    try {
        co_await LoadLayerPacksAsync(LayerKeysOfPart(part.Get()), false);
        if (part)
            player.Play(*part);
        if (!partsPreloaded)
            PreloadPartAudio();
        PrefetchLayerPacks();
    } catch (const OperationCancelled&) {
    } catch (const std::exception& failure) {
        log.Warning("The spoken names of {} did not load: {}", name, failure.what());
    }
}

// Missing here means not yet known to be on the device; the size query in the callers settles
// whether there is anything to fetch. The language is part of each key, so after a change of
// language the same layers count as missing until they are checked again.
std::vector<std::string> LayerContentLoader::MissingPacks(const std::vector<std::string>& layerKeys) const {
    const std::string language = ContentLanguage();
    OrderedSet<std::string, IgnoreCase> missing;
    for (const std::string& layer : layerKeys)
        if (std::string key = PackKey(layer, language); !loadedKeys.Contains(key))
            missing.Add(key);
    return missing.Items();
}

// Runs in two passes: it asks for the size of each unknown pack, then downloads those with bytes
// left. A failed pack does not stop the others, while cancellation leaves by exception.
Task<> LayerContentLoader::LoadLayerPacksAsync(KeySet layerKeys, bool showProgress) {
    if (layerKeys.empty())
        co_return;
    CancelPackPrefetch();
    CancelCurrentLoad();
    // The pointer also serves as the identity of this load: as long as loadCancel equals it, no
    // newer load or cancellation has taken over.
    const auto source = std::make_shared<CancellationSource>();
    loadCancel = source;
    const CancellationToken token = source->Token();
    bool started = false;
    // Whichever way the load ends: the events pair up, unless a newer load has taken over.
    const auto finish = [&] {
        if (loadCancel == source) {
            if (started)
                downloadEnded.Raise();
            loadCancel = nullptr;
            loadStarted = false;
        }
    };
    const auto start = [&] {
        // The local flag belongs to this load, while the member tells CancelCurrentLoad whether an
        // end is owed.
        started = loadStarted = true;
        downloadStarted.Raise();
    };
    try {
        const std::vector<std::string> candidates = MissingPacks(layerKeys.Items());
        std::vector<std::string> downloads;
        if (!candidates.empty()) {
            if (showProgress) {
                start();
                ReportDownloadProgress(0, static_cast<int>(candidates.size()), localization.GetText(kCheckingText));
                // Gives the checking text a frame before the size queries begin.
                co_await NextFrame();
            }
            for (const std::string& key : candidates) {
                token.ThrowIfCancelled();
                const std::uint64_t size = co_await packs.DownloadSizeAsync(key);
                log.Info("The pack {} has {} bytes to fetch", key, size);
                // Nothing left to fetch means the pack is on the device, so later loads can skip
                // the query.
                if (size < 1)
                    loadedKeys.Add(key);
                else
                    downloads.push_back(key);
            }
        }
        if (!downloads.empty()) {
            // A load without progress announces itself only here, so one that finds all its packs
            // present raises neither event.
            if (!started)
                start();
            const int total = static_cast<int>(downloads.size());
            // The packages may report after the load has given up on a download, so the callback holds what it reads.
            const auto done = std::make_shared<int>(0);
            // A late report is dropped when the loader is gone or another load is current. While
            // the third of five packs is half fetched, done is 2 and the fraction 0.5, which is
            // reported as 2.5 of 5.
            const FractionProgress progress = [self = Handle<LayerContentLoader>(this), source, done,
                                               total](float fraction) {
                if (LayerContentLoader* loader = self.Get(); loader && loader->loadCancel == source)
                    loader->ReportDownloadProgress(*done + fraction, total, loader->FormatCount(*done, total));
            };
            ReportDownloadProgress(0, total, FormatCount(0, total));
            for (const std::string& key : downloads) {
                token.ThrowIfCancelled();
                log.Info("Fetching the pack {}", key);
                const bool ok = co_await packs.DownloadAsync(key, progress, token);
                // A failed pack moves the count on too, so the progress reaches the total. It is
                // not added to loadedKeys, so the next load tries it again.
                ++*done;
                if (ok)
                    loadedKeys.Add(key);
                ReportDownloadProgress(*done, total, FormatCount(*done, total));
            }
        }
    } catch (...) {
        // After a cancellation through CancelCurrentLoad the source no longer matches, so this
        // does nothing and downloadEnded is not raised a second time.
        finish();
        throw;
    }
    finish();
}

void LayerContentLoader::CancelCurrentLoad() {
    if (!loadCancel)
        return;
    // Only a load that announced itself announces its end.
    if (std::exchange(loadStarted, false))
        downloadEnded.Raise();
    // The member is emptied before the cancellation, so the old load finds itself replaced when it
    // resumes.
    std::exchange(loadCancel, nullptr)->Cancel();
}

void LayerContentLoader::CancelPackPrefetch() {
    if (const auto taken = std::exchange(prefetchCancel, nullptr))
        taken->Cancel();
}

void LayerContentLoader::CancelAll() {
    CancelCurrentLoad();
    CancelPackPrefetch();
    if (const auto taken = std::exchange(preloadCancel, nullptr))
        taken->Cancel();
    // Lets the clips be preloaded again once a kind is turned back on. The loaded keys are kept,
    // because the packs stay on the device.
    partsPreloaded = false;
}

void LayerContentLoader::PrefetchLayerPacks() {
    // A source that is still set means a prefetch is running, and a second one would fetch the
    // same packs.
    if (!IsAnyKindEnabled() || prefetchCancel)
        return;
    // Asks for the packs of all term lists, not only those of the parts in the scene.
    const std::vector<std::string> keys = MissingPacks(std::vector<std::string>(kTermLists.begin(), kTermLists.end()));
    if (keys.empty())
        return;
    // Set before the coroutine starts, because at its end it compares its source with this member.
    prefetchCancel = std::make_shared<CancellationSource>();
    PrefetchPacksAsync(keys, prefetchCancel);
}

Task<> LayerContentLoader::PrefetchPacksAsync(std::vector<std::string> keys,
                                              std::shared_ptr<CancellationSource> source) {
    const CancellationToken token = source->Token();
    try {
        for (const std::string& key : keys) {
            token.ThrowIfCancelled();
            // The list was made at the start, and the pack may have been recorded since.
            if (loadedKeys.Contains(key))
                continue;
            const std::uint64_t size = co_await packs.DownloadSizeAsync(key);
            if (size == 0) {
                loadedKeys.Add(key);
                continue;
            }
            // Whole KiB, rounded down: 1536 bytes are logged as 1.
            log.Info("Prefetching the pack {} of {} KiB", key, size / 1024);
            // A failed download only leaves the pack unrecorded, and the loop goes on with the
            // next.
            if (co_await packs.DownloadAsync(key, nullptr, token))
                loadedKeys.Add(key);
        }
    } catch (const OperationCancelled&) {
    } catch (const std::exception& failure) {
        log.Warning("The spoken names were not prefetched: {}", failure.what());
    }
    // Clears only its own source; after a cancellation the member may already belong to a newer
    // prefetch.
    if (prefetchCancel == source)
        prefetchCancel = nullptr;
}

void LayerContentLoader::PreloadPartAudio() {
    // Set even if no keys are found, so later loads do not collect them again until CancelAll
    // resets it.
    partsPreloaded = true;
    if (preloadCancel)
        preloadCancel->Cancel();
    preloadCancel = std::make_shared<CancellationSource>();
    std::vector<std::string> keys = CollectPartAudioKeys();
    if (!keys.empty())
        PreloadClipsAsync(std::move(keys), preloadCancel->Token());
}

Task<> LayerContentLoader::PreloadClipsAsync(std::vector<std::string> keys, CancellationToken token) {
    // A few at a time; a clip that is missing is only missed when it is played.
    for (std::size_t start = 0; start < keys.size(); start += kPreloadBatch) {
        if (token.IsCancelled())
            co_return;
        std::vector<Task<ClipPointer>> batch;
        // The loads of a batch are all created before the first is awaited, so they can overlap.
        for (std::size_t index = start; index < std::min(keys.size(), start + kPreloadBatch); ++index)
            batch.push_back(clips.LoadAsync(keys[index], token));
        for (const Task<ClipPointer>& load : batch) {
            // Inside the loop, so one failed clip does not keep the rest of the batch from being
            // awaited.
            try {
                co_await load;
            } catch (const std::exception&) {
            }
        }
    }
}

// Gathers the keys of both kinds, whichever is on, so turning on the other kind later needs no new
// preload. It covers each part and its direct children, and the set drops keys that several of
// them share.
std::vector<std::string> LayerContentLoader::CollectPartAudioKeys() {
    OrderedSet<std::string> keys;
    IPartRegistry& parts = scene.Parts();
    for (const std::string& name : parts.Names()) {
        SceneObject* part = parts.Find(name);
        if (!part)
            continue;
        keys.AddAll(partAudio.GetAudioKeys(*part, PartAudioKinds::Both));
        for (const SceneObject* child : part->Children())
            keys.AddAll(partAudio.GetAudioKeys(*child, PartAudioKinds::Both));
    }
    return keys.Items();
}

} // namespace soma
