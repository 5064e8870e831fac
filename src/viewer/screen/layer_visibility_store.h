// Which structures the user had hidden when leaving the viewer, kept per layer set of a model, so that a later visit
// to the same model can offer to hide them again; and the one record that the home screen hands to the viewer when the
// user accepts.
#pragma once

#include "engine/io/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soma {

class ILogService;
class Preferences;

struct LayerVisibilityRecord {
    // The model key on screen when it was saved.
    std::string modelKey;
    // The normalised key it is kept under.
    std::string layerSetKey;
    // In the order of the model's part set.
    std::vector<std::string> hiddenIds;
    // UTC, in ticks of 100 ns since 0001-01-01.
    std::int64_t savedAtTicks = 0;

    SOMA_JSON(modelKey, layerSetKey, hiddenIds, savedAtTicks)
    bool operator==(const LayerVisibilityRecord&) const = default;
};

// Keys of any form name the same record as their normalised form. Main thread only.
class ILayerVisibilityStore {
public:
    virtual ~ILayerVisibilityStore() = default;

    virtual void Save(std::string_view key, const LayerVisibilityRecord& record) = 0;
    // None when none was saved, it was deleted, or what is stored cannot be read as a record.
    virtual std::optional<LayerVisibilityRecord> Load(std::string_view key) = 0;
    virtual void Delete(std::string_view key) = 0;
    // The record that the viewer applies when it next opens; none clears it.
    virtual void SetPending(std::optional<LayerVisibilityRecord> record) = 0;
    // The pending record, once.
    virtual std::optional<LayerVisibilityRecord> TakePending() = 0;
};

// One preferences entry per record, its compact JSON under kKeyPrefix and the normalised key. The pending record
// lives in memory only.
class LayerVisibilityStore final : public ILayerVisibilityStore {
public:
    static constexpr std::string_view kKeyPrefix = "viewer.hidden.";
    // A layer-set token that holds one of these words is that word, so that every spelling of a region shares one
    // record. They are tried in this order.
    static constexpr std::array<std::string_view, 5> kRegionWords{"head", "arm", "leg", "trunk", "body"};

    LayerVisibilityStore(Preferences& preferences, ILogService& log) : preferences(preferences), log(log) {}

    void Save(std::string_view key, const LayerVisibilityRecord& record) override;
    std::optional<LayerVisibilityRecord> Load(std::string_view key) override;
    void Delete(std::string_view key) override;
    void SetPending(std::optional<LayerVisibilityRecord> record) override { pending = std::move(record); }
    std::optional<LayerVisibilityRecord> TakePending() override { return std::exchange(pending, std::nullopt); }

    // The distinct canonical tokens of the '+'-joined key, sorted ignoring case and joined by '+'; the key trimmed and
    // in lower case when it has none; empty for a blank key. A normalised key comes back unchanged.
    static std::string NormalizeVisibilityKey(std::string_view key);
    // The token trimmed, in lower case and without a side suffix, or the first region word it holds.
    static std::string CanonicalizeLayerToken(std::string_view token);

private:
    static std::string EntryName(std::string_view key);

    Preferences& preferences;
    ILogService& log;
    std::optional<LayerVisibilityRecord> pending;
};

} // namespace soma
