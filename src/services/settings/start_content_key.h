#pragma once

#include "services/vocabulary/content_keys.h"

#include <vector>

namespace soma {

class Preferences;

// A card of the home screen: layers that the user can ask for.
struct Interest {
    std::string_view key;
    std::vector<LayerCode> layers;
};

// A region that the home screen offers.
struct RegionSelection {
    std::string_view key;
    ModelKind kind;
    std::optional<Side> side;
};

std::span<const Interest> Interests();
std::span<const RegionSelection> RegionSelections();

// The home screen keeps its choices under these: two comma-separated lists of keys, and the region picked last.
inline constexpr std::string_view kInterestListPreference = "home.interests";
inline constexpr std::string_view kSelectionListPreference = "home.regions";
inline constexpr std::string_view kPreferredSelectionPreference = "home.preferredRegion";

// The key of the model that the application opens first.
class StartContentKeyStore {
public:
    explicit StartContentKeyStore(Preferences& preferences) : preferences(preferences) {}

    // The stored key, else the composed one, else the default.
    std::string GetStartContentKey() const;
    // Ignores an empty key.
    void SetStartContentKey(std::string_view key);

    // The key for the home screen's choices; nothing when they name no layer.
    std::optional<std::string> ComposeStartContentKey() const;

private:
    Preferences& preferences;
};

} // namespace soma
