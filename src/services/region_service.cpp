/*
 * Settles the region once per run and writes it to the preferences, where GetStoredRegion can read
 * it without a resolver.
 */
#include "services/region_service.h"

#include "engine/io/preferences.h"

namespace soma {

namespace {

constexpr std::string_view kRegionPreference = "region.code";
constexpr std::string_view kDefaultRegion = "global";

} // namespace

Task<> RegionResolver::ResolveAsync() {
    // Only the member is checked, so the first call of a run overwrites whatever region was
    // stored, and later calls write nothing.
    if (!code) {
        code = kDefaultRegion;
        preferences.SetString(kRegionPreference, *code);
        preferences.SetString("region.source", "default");
        preferences.Save();
    }
    return CompletedTask();
}

std::optional<std::string> GetStoredRegion(const Preferences& preferences) {
    std::string code = preferences.GetString(kRegionPreference);
    // An empty stored code counts as no region.
    return code.empty() ? std::nullopt : std::optional(std::move(code));
}

} // namespace soma
