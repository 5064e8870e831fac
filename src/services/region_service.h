#pragma once

#include "engine/core/task.h"

#include <string>

namespace soma {

class Preferences;

class IRegionService {
public:
    virtual ~IRegionService() = default;

    // Nothing before ResolveAsync.
    virtual const std::optional<std::string>& RegionCode() const = 0;
    virtual Task<> ResolveAsync() = 0;
};

// Gives every user the default region, and records it in the preferences.
class RegionResolver final : public IRegionService {
public:
    explicit RegionResolver(Preferences& preferences) : preferences(preferences) {}

    const std::optional<std::string>& RegionCode() const override { return code; }
    Task<> ResolveAsync() override;

private:
    Preferences& preferences;
    std::optional<std::string> code;
};

// The region that this run or an earlier one has resolved.
std::optional<std::string> GetStoredRegion(const Preferences& preferences);

} // namespace soma
