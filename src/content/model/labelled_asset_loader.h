#pragma once

#include "content/model/model_scene.h"
#include "services/localization/localization_service.h"

namespace soma {

using FractionProgress = std::function<void(float)>;
using TextProgress = std::function<void(const std::string&)>;

// Loads the prefabs of content specifications ("bone_arm:right"): the label and side as one key, or failing that the
// label with the parts of the other side left out.
class ILabelledAssetLoader {
public:
    virtual ~ILabelledAssetLoader() = default;

    virtual Task<std::vector<LoadedItem>> LoadLabelAsync(std::string specification, FractionProgress progress,
                                                         CancellationToken token) = 0;
    // Twenty-five at a time.
    virtual Task<std::vector<LoadedItem>> LoadKeysAsync(std::vector<std::string> names, FractionProgress progress,
                                                        CancellationToken token) = 0;
    // Each asset once, however many specifications name it. Unknown specifications are left out with a warning; a
    // load in which every asset failed fails.
    virtual Task<std::vector<LoadedItem>> LoadAllAsync(std::vector<std::string> specifications,
                                                       FractionProgress progress, TextProgress status,
                                                       CancellationToken token) = 0;
    // Whether every asset of the specifications has been loaded once by this loader.
    virtual Task<bool> AreLoadedAsync(std::vector<std::string> specifications, CancellationToken token) = 0;
};

struct SplitSpecification {
    std::string label;
    std::optional<std::string> side;

    // "bone_arm_right", or the label alone.
    std::string Key() const;
};

class LabelledAssetLoader final : public Object, public ILabelledAssetLoader {
public:
    static constexpr std::size_t kBatchSize = 25;

    LabelledAssetLoader(IPartItemLoader& itemLoader, ILogService& log, Packages& packages,
                        ILocalizationService* localization)
        : itemLoader(itemLoader), log(log), packages(packages), localization(localization) {}

    Task<std::vector<LoadedItem>> LoadLabelAsync(std::string specification, FractionProgress progress,
                                                 CancellationToken token) override;
    Task<std::vector<LoadedItem>> LoadKeysAsync(std::vector<std::string> names, FractionProgress progress,
                                                CancellationToken token) override;
    Task<std::vector<LoadedItem>> LoadAllAsync(std::vector<std::string> specifications, FractionProgress progress,
                                               TextProgress status, CancellationToken token) override;
    Task<bool> AreLoadedAsync(std::vector<std::string> specifications, CancellationToken token) override;

    static SplitSpecification SplitSpec(std::string_view specification);
    // Whether a part of this name belongs to the side: it does when its name names no side.
    static bool SideFilter(std::string_view name, std::string_view side);

    std::string FormatProgressText(std::size_t done, std::size_t total) const;

private:
    // The prefab locations of the specification; with `filtered`, those of the bare label, to be filtered by side.
    std::vector<AssetLocation> Locate(const SplitSpecification& split, bool& filtered) const;

    IPartItemLoader& itemLoader;
    ILogService& log;
    Packages& packages;
    ILocalizationService* localization;
    std::set<std::string, std::less<>> loadedKeys;
};

} // namespace soma
