// A set of texts kept in one preferences entry: the ids of the content items that the user has opened. It only grows.
// Main thread only.
#pragma once

#include "engine/text/ordered_map.h"

#include <string>
#include <string_view>

namespace soma {

class Preferences;

class IPersistedStringSet {
public:
    virtual ~IPersistedStringSet() = default;

    // Compared exactly.
    virtual const OrderedSet<std::string>& Items() const = 0;
    // A blank item is ignored. A new one is written at once, with the whole set; false when it was there already.
    virtual bool Add(std::string_view item) = 0;
};

class PersistedStringSet final : public IPersistedStringSet {
public:
    static constexpr std::string_view kPreferenceKey = "content.opened";

    // Reads the entry once: its items are split at commas and trimmed, and empty ones dropped.
    explicit PersistedStringSet(Preferences& preferences);

    const OrderedSet<std::string>& Items() const override { return items; }
    bool Add(std::string_view item) override;

private:
    Preferences& preferences;
    OrderedSet<std::string> items;
};

} // namespace soma
