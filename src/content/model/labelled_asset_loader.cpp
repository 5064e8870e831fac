/*
 * Finds the assets that content specifications stand for and loads them as prefabs, with progress
 * and cancellation. Locate decides how a specification is looked up, and when it had to fall back
 * to the bare label, its callers sort out the sides themselves. LoadLabelAsync loads one key as a
 * whole, LoadAllAsync merges many specifications and loads asset by asset, and LoadKeysAsync hands
 * names to the item loader instead. LoadAllAsync alone records the keys that arrived, and
 * AreLoadedAsync answers from that record.
 */
#include "content/model/labelled_asset_loader.h"

#include "services/localization/text_key.h"
#include "services/vocabulary/content_keys.h"

namespace soma {
namespace {

constexpr TextKey kProgressFormat = "loading.progress"_text;
// Without the texts, or with a translation that is not a format of two numbers: the numbers alone.
constexpr std::string_view kBareProgress = "{} / {}";

// Callers may pass no progress function, and calling an empty one would throw.
void Report(const FractionProgress& progress, float value) {
    if (progress)
        progress(value);
}

} // namespace

std::string SplitSpecification::Key() const {
    return side ? fmt::format("{}{}{}", label, kKeySeparator, *side) : label;
}

// The first separator divides, so "a:b:c" gives the label "a" and the side "b:c". Without a
// separator there is no side at all, which differs from the empty side of "a:". The step of one
// past the separator counts on its being a single character.
SplitSpecification LabelledAssetLoader::SplitSpec(std::string_view specification) {
    const std::size_t colon = specification.find(kSideSeparator);
    if (colon == std::string_view::npos)
        return {std::string(specification), std::nullopt};
    return {std::string(specification.substr(0, colon)), std::string(specification.substr(colon + 1))};
}

bool LabelledAssetLoader::SideFilter(std::string_view name, std::string_view side) {
    // Blanks at the end would hide the suffix and make a sided name pass for both sides.
    name = text::TrimEnd(name);
    const bool right = name.ends_with(SideSuffix(Side::Right));
    const bool left = name.ends_with(SideSuffix(Side::Left));
    if (!right && !left)
        return true;
    if (side == SideName(Side::Right))
        return right;
    if (side == SideName(Side::Left))
        return left;
    // A side that is neither right nor left filters nothing out.
    return true;
}

std::string LabelledAssetLoader::FormatProgressText(std::size_t done, std::size_t total) const {
    // The translated format is known only at run time, so it is checked only when used. One that
    // does not fit throws, and the bare form then gives, for 3 of 12, "3 / 12".
    const std::string format = localization ? localization->GetText(kProgressFormat) : std::string(kBareProgress);
    try {
        return fmt::format(fmt::runtime(format), done, total);
    } catch (const fmt::format_error&) {
        return fmt::format(kBareProgress, done, total);
    }
}

// Tries "bone_arm_right" first and the bare "bone_arm" only if that finds nothing and a side was
// given. So whenever filtered is set the side has a value, and callers may read it without a test.
// It stays set even if the bare label finds nothing either.
std::vector<AssetLocation> LabelledAssetLoader::Locate(const SplitSpecification& split, bool& filtered) const {
    filtered = false;
    std::vector<AssetLocation> found = packages.Locate(split.Key(), AssetType::Prefab);
    if (found.empty() && split.side) {
        filtered = true;
        found = packages.Locate(split.label, AssetType::Prefab);
    }
    return found;
}

Task<std::vector<LoadedItem>> LabelledAssetLoader::LoadLabelAsync(std::string specification, FractionProgress progress,
                                                                  CancellationToken token) {
    token.ThrowIfCancelled();
    Report(progress, 0);
    co_await packages.InitializeAsync();
    const SplitSpecification split = SplitSpec(specification);
    bool filtered = false;
    const std::vector<AssetLocation> locations = Locate(split, filtered);
    if (locations.empty()) {
        log.Warning("There is no content under '{}'", split.Key());
        Report(progress, 1);
        co_return {};
    }
    // The key under which Locate found something, so that the load asks for the same content.
    const std::string key = filtered ? split.label : split.Key();
    std::vector<PrefabPointer> prefabs;
    try {
        // The callback holds its own copy of the progress function, so it does not depend on this
        // coroutine still being there. The load is given the first nine tenths of the progress.
        prefabs = co_await WithCancellation(
            packages.LoadAllAsync<Prefab>(key, [progress](float done) { Report(progress, done * 0.9f); }), token);
    } catch (const std::exception& error) {
        // A failed load is thrown on to the caller, unlike an unknown specification, which gives a
        // warning and an empty list.
        log.Error("The content of '{}' did not load: {}", key, error.what());
        throw;
    }
    std::vector<LoadedItem> items;
    bool skipped = false;
    for (PrefabPointer& prefab : prefabs) {
        if (!prefab)
            continue;
        // Content loaded under one key comes without the keys of its parts, so the side is read
        // from the name of the prefab.
        if (filtered && !SideFilter(prefab->Pattern().Name(), *split.side)) {
            skipped = true;
            continue;
        }
        items.push_back({LoadedItem::Kind::Loaded, {}, std::move(prefab)});
    }
    if (skipped)
        Report(progress, 1);
    co_return items;
}

Task<std::vector<LoadedItem>> LabelledAssetLoader::LoadKeysAsync(std::vector<std::string> names,
                                                                 FractionProgress progress, CancellationToken token) {
    std::vector<LoadedItem> items;
    // Sixty names go as 0 to 25, 25 to 50 and 50 to 60, with progress at about 0.42, 0.83 and 1.
    // Without names the loop does not run, so nothing is divided by zero.
    for (std::size_t start = 0; start < names.size(); start += kBatchSize) {
        token.ThrowIfCancelled();
        const std::size_t end = std::min(names.size(), start + kBatchSize);
        std::vector<Task<LoadedItem>> batch;
        for (std::size_t i = start; i < end; ++i)
            batch.push_back(itemLoader.LoadItemAsync(names[i], token));
        // The next batch starts only when this one has ended, which limits how many loads run
        // together. The results are then taken in the order of the names.
        co_await WhenAll(batch);
        for (const Task<LoadedItem>& load : batch)
            items.push_back(load.Result());
        Report(progress, static_cast<float>(end) / static_cast<float>(names.size()));
    }
    co_return items;
}

Task<std::vector<LoadedItem>> LabelledAssetLoader::LoadAllAsync(std::vector<std::string> specifications,
                                                                FractionProgress progress, TextProgress status,
                                                                CancellationToken token) {
    token.ThrowIfCancelled();
    Report(progress, 0);
    co_await packages.InitializeAsync();
    // Keyed by asset, so one that two specifications share is loaded once and keeps the place of
    // its first mention.
    OrderedMap<std::string, AssetLocation> locations;
    for (std::size_t i = 0; i < specifications.size(); ++i) {
        token.ThrowIfCancelled();
        const SplitSpecification split = SplitSpec(specifications[i]);
        bool filtered = false;
        const std::vector<AssetLocation> found = Locate(split, filtered);
        for (const AssetLocation& location : found)
            if (!filtered || SideFilter(location.key, *split.side))
                locations.TryAdd(location.key, location);
        if (found.empty())
            log.Warning("There is no content under '{}'", split.Key());
        // Finding the assets takes the first tenth of the progress: with four specifications, each
        // adds 0.025.
        Report(progress, static_cast<float>(i + 1) * 0.1f / static_cast<float>(specifications.size()));
    }
    if (locations.empty()) {
        Report(progress, 1);
        co_return {};
    }

    const std::size_t total = locations.size();
    if (status)
        status(FormatProgressText(0, total));
    // The loads of the largest packages start first, so that their work is not queued behind that of the small ones;
    // the items keep the order of the specifications.
    std::vector<std::pair<std::string, Task<PrefabPointer>>> loads;
    // Points into the map of locations, which must not change until all loads have been started.
    std::vector<const AssetLocation*> located;
    std::vector<std::pair<std::uint64_t, std::size_t>> order;
    for (const auto& [key, location] : locations) {
        order.emplace_back(packages.PackageSize(location), loads.size());
        // An empty task holds the place, so that the index stays the same whichever load starts
        // first.
        loads.emplace_back(key, Task<PrefabPointer>());
        located.push_back(&location);
    }
    // Largest first, by size alone. Sizes 5, 20, 20 start as indexes 1, 2, 0; the stable sort
    // keeps equals in their order.
    std::ranges::stable_sort(order, std::greater<>(), &std::pair<std::uint64_t, std::size_t>::first);
    for (const auto& [size, index] : order)
        loads[index].second = packages.LoadAsync<Prefab>(*located[index]);
    // The end of the last load is taken at once rather than at the next frame's look; the progress goes out once a
    // frame meanwhile.
    const TaskCompletionSource<> allDone;
    // Shared with the callbacks, because after a cancellation loads may still end when this
    // coroutine is gone. It is a plain number, so the callbacks must run on the thread that reads
    // it here. The total is above zero at this point, so the countdown does reach its end.
    const auto remaining = std::make_shared<std::size_t>(total);
    for (const auto& load : loads)
        load.second.WhenDone([allDone, remaining] {
            if (--*remaining == 0)
                allDone.SetResult();
        });
    const Task<> ending = allDone.GetTask();
    std::size_t reported = 0;
    while (!ending.IsDone()) {
        token.ThrowIfCancelled();
        const std::size_t done = total - *remaining;
        // Loading moves the progress from 0.1 to 0.95; ten of twenty parts give 0.525. The full 1
        // is reported only once the results have been looked through.
        Report(progress, 0.1f + 0.85f * static_cast<float>(done) / static_cast<float>(total));
        if (done != reported && status)
            status(FormatProgressText(reported = done, total));
        co_await WhenAny(ending, NextFrame(token));
    }
    // A cancellation that came together with the last load is noticed here, before any key is
    // recorded as loaded.
    token.ThrowIfCancelled();

    std::vector<LoadedItem> items;
    std::size_t failed = 0;
    for (auto& [key, load] : loads) {
        if (load.Succeeded() && load.Result()) {
            items.push_back({LoadedItem::Kind::Loaded, {}, load.Result()});
            loadedKeys.insert(key);
        } else {
            // A load may also succeed with an empty pointer. It then has no failure to describe
            // and is only counted.
            if (const auto failure = load.Failure())
                log.Warning("'{}' did not load: {}", key, DescribeFailure(failure));
            ++failed;
        }
    }
    if (failed > 0)
        log.Warning("{} of {} parts did not load", failed, total);
    // A load of which nothing arrived is a failure, not an empty model.
    if (items.empty())
        throw PackageError(fmt::format("None of the {} parts of the model could be loaded", total));
    Report(progress, 1);
    co_return items;
}

Task<bool> LabelledAssetLoader::AreLoadedAsync(std::vector<std::string> specifications, CancellationToken token) {
    // Keys are recorded only after LoadAllAsync has awaited the initialisation of the packages, so
    // past this test Locate can be called without awaiting it again.
    if (loadedKeys.empty())
        co_return false;
    for (const std::string& specification : specifications) {
        token.ThrowIfCancelled();
        const SplitSpecification split = SplitSpec(specification);
        bool filtered = false;
        const std::vector<AssetLocation> found = Locate(split, filtered);
        // A specification that finds nothing counts as not loaded, although LoadAllAsync merely
        // warns about it.
        if (found.empty())
            co_return false;
        // The same filter as in LoadAllAsync, or the parts of the other side, which were never
        // asked for, would make the answer false.
        for (const AssetLocation& location : found)
            if ((!filtered || SideFilter(location.key, *split.side)) && !loadedKeys.contains(location.key))
                co_return false;
    }
    co_return true;
}

} // namespace soma
