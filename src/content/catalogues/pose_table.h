#pragma once

#include "engine/io/resources.h"
#include "services/log/log_service.h"
#include "services/vocabulary/structure_record.h"

namespace soma {

inline constexpr std::string_view kPoseTablePath = "tables/camera_poses.json";

struct CameraPose {
    Float3 position;
    Float4 rotation;

    SOMA_JSON(position, rotation)
};

// A lesson asks for the variant that suits the layout of its screen.
enum class PoseVariant { Default, First, Second };

struct PoseTableEntry {
    std::string key;
    std::optional<CameraPose> defaultPose;
    std::optional<CameraPose> firstVariantPose;
    std::optional<CameraPose> secondVariantPose;

    bool HasAnyPose() const { return defaultPose || firstVariantPose || secondVariantPose; }
    // The default pose stands in for a missing variant.
    std::optional<CameraPose> PoseFor(PoseVariant variant) const;
    void SetPose(PoseVariant variant, const CameraPose& pose);

    SOMA_JSON(key, defaultPose, firstVariantPose, secondVariantPose)
};

struct PoseTableGroup {
    std::string name;
    std::vector<PoseTableEntry> entries;

    SOMA_JSON(name, entries)
};

struct PoseTableFile {
    std::vector<PoseTableEntry> entries;
    std::vector<PoseTableGroup> groups;

    SOMA_JSON(entries, groups)
};

using PosesByKey = OrderedMap<std::string, CameraPose, IgnoreCase>;

// The camera poses under which lessons show structures: by key, and by key within named groups. Keys and group names
// ignore case, and keys also the blanks around their commas.
class ITermDictionary {
public:
    virtual ~ITermDictionary() = default;

    virtual std::optional<CameraPose> Lookup(std::string_view key, PoseVariant variant) const = 0;
    virtual std::optional<CameraPose> LookupInGroup(const std::string& group, std::string_view key,
                                                    PoseVariant variant) const = 0;
    // Searches the groups that come before `group` in the chain, nearest first.
    virtual std::optional<CameraPose> LookupWithFallback(const std::string& group, std::string_view key,
                                                         std::span<const std::string> chain,
                                                         PoseVariant variant) const = 0;
    virtual PosesByKey GetAllPoses(PoseVariant variant) const = 0;
    virtual PosesByKey GetGroupPoses(const std::string& group, PoseVariant variant) const = 0;
    // The pose in the structure's own record.
    virtual std::optional<CameraPose> GetStructurePose(std::string_view name) const = 0;

    // A pose that an entry lacks keeps its earlier value.
    virtual void Merge(const PoseTableFile& file) = 0;
    virtual void Set(std::string_view key, const CameraPose& pose, PoseVariant variant) = 0;
    virtual void SetInGroup(const std::string& group, std::string_view key, const CameraPose& pose,
                            PoseVariant variant) = 0;
};

class TermDictionary final : public ITermDictionary {
public:
    TermDictionary(ILogService& log, const IStructureCatalog* structures, const Resources& resources);

    std::optional<CameraPose> Lookup(std::string_view key, PoseVariant variant) const override;
    std::optional<CameraPose> LookupInGroup(const std::string& group, std::string_view key,
                                            PoseVariant variant) const override;
    std::optional<CameraPose> LookupWithFallback(const std::string& group, std::string_view key,
                                                 std::span<const std::string> chain,
                                                 PoseVariant variant) const override;
    PosesByKey GetAllPoses(PoseVariant variant) const override;
    PosesByKey GetGroupPoses(const std::string& group, PoseVariant variant) const override;
    std::optional<CameraPose> GetStructurePose(std::string_view name) const override;
    void Merge(const PoseTableFile& file) override { MergeFile(file, "the content document"); }
    void Set(std::string_view key, const CameraPose& pose, PoseVariant variant) override;
    void SetInGroup(const std::string& group, std::string_view key, const CameraPose& pose,
                    PoseVariant variant) override;

    using Entries = OrderedMap<std::string, PoseTableEntry, IgnoreCase>;

private:
    void MergeFile(const PoseTableFile& file, std::string_view source);

    ILogService& log;
    const IStructureCatalog* structures;
    Entries root;
    OrderedMap<std::string, Entries, IgnoreCase> groups;
};

} // namespace soma
