// Which structures belong with a structure: rules by category over the relation table and the parent chains.
#pragma once

#include "engine/scene/scene_object.h"
#include "services/vocabulary/layer_codes.h"

#include <functional>
#include <span>

namespace soma {

struct StructureRecord;

// The parent chains of the relation table. Main thread only.
class IStructureHierarchy {
public:
    virtual ~IStructureHierarchy() = default;

    // The structure itself and those above it, up to the stop structure of its kind; empty without a record.
    virtual std::vector<std::string> Ancestors(const std::string& name) = 0;
    // The chains of all the names, joined without repeats.
    virtual std::vector<std::string> AncestorsOf(std::span<const std::string> names) = 0;
    // Breadth first, through the branches.
    virtual std::vector<std::string> Descendants(const std::string& name, bool includeSelf) = 0;
};

class IRelatedStructureRule {
public:
    virtual ~IRelatedStructureRule() = default;

    virtual bool CanHandle(const SceneObject& part) const = 0;
    virtual std::vector<std::string> GetRelated(const SceneObject& part) = 0;
};

class IRelatedStructureRuleSelector {
public:
    virtual ~IRelatedStructureRuleSelector() = default;

    // The first rule that handles the part, or one that finds nothing.
    virtual IRelatedStructureRule& Select(const SceneObject& part) = 0;
};

// Where the upward walk of a chain ends, for the records it applies to.
class IChainStopPolicy {
public:
    virtual ~IChainStopPolicy() = default;

    virtual bool AppliesTo(const StructureRecord& record) const = 0;
    virtual bool IsStop(const StructureRecord& record) const = 0;
};

} // namespace soma

namespace soma {

class IRelationService;
class IStructureCatalog;

// Walks the branches of the relation table, each walk once per name and kept for the life of the scene. A cycle in
// the relations ends a walk where it closes.
class StructureHierarchy final : public IStructureHierarchy {
public:
    // The first policy that applies to a walk's starting record decides where the walk stops.
    StructureHierarchy(std::vector<IChainStopPolicy*> policies, const IStructureCatalog& catalogue,
                       const IRelationService& relations)
        : policies(std::move(policies)), catalogue(catalogue), relations(relations) {}

    std::vector<std::string> Ancestors(const std::string& name) override;
    std::vector<std::string> AncestorsOf(std::span<const std::string> names) override;
    // Each name once, in the order reached.
    std::vector<std::string> Descendants(const std::string& name, bool includeSelf) override;

private:
    std::vector<IChainStopPolicy*> policies;
    const IStructureCatalog& catalogue;
    const IRelationService& relations;
    std::map<std::string, std::vector<std::string>, std::less<>> ancestors;
    std::map<std::pair<std::string, bool>, std::vector<std::string>> descendants;
};

// Arteries and veins end their chains at the heart.
class VesselStopPolicy final : public IChainStopPolicy {
public:
    bool AppliesTo(const StructureRecord& record) const override;
    bool IsStop(const StructureRecord& record) const override;
};

// Nerves end their chains at the brain.
class NerveStopPolicy final : public IChainStopPolicy {
public:
    bool AppliesTo(const StructureRecord& record) const override;
    bool IsStop(const StructureRecord& record) const override;
};

// The structures whose rows of these kinds point at the part: the muscles that arise from a bone.
class IncomingLinkRule : public IRelatedStructureRule {
public:
    bool CanHandle(const SceneObject& part) const override;
    std::vector<std::string> GetRelated(const SceneObject& part) override;

protected:
    IncomingLinkRule(const IRelationService& relations, std::function<bool(std::string_view primaryCode)> handles,
                     std::vector<std::string_view> kinds)
        : relations(relations), handles(std::move(handles)), kinds(std::move(kinds)) {}

private:
    const IRelationService& relations;
    std::function<bool(std::string_view)> handles;
    std::vector<std::string_view> kinds;
};

// What the part and its branches reach through one kind: the muscles that an artery and its branches supply.
class DescendantLinkRule : public IRelatedStructureRule {
public:
    bool CanHandle(const SceneObject& part) const override;
    std::vector<std::string> GetRelated(const SceneObject& part) override;

protected:
    DescendantLinkRule(IStructureHierarchy& hierarchy, const IRelationService& relations, LayerCode layer,
                       std::string_view kind)
        : hierarchy(hierarchy), relations(relations), layer(layer), kind(kind) {}

private:
    IStructureHierarchy& hierarchy;
    const IRelationService& relations;
    LayerCode layer;
    std::string_view kind;
};

// The vessels and nerves of a muscle, with the chains above them.
class LinkedChainRule : public IRelatedStructureRule {
public:
    bool CanHandle(const SceneObject& part) const override;
    std::vector<std::string> GetRelated(const SceneObject& part) override;

protected:
    LinkedChainRule(IStructureHierarchy& hierarchy, const IRelationService& relations,
                    std::function<bool(std::string_view primaryCode)> handles)
        : hierarchy(hierarchy), relations(relations), handles(std::move(handles)) {}

private:
    IStructureHierarchy& hierarchy;
    const IRelationService& relations;
    std::function<bool(std::string_view)> handles;
};

// The rules, in the order in which they are bound and tried.
struct MusclesOfBoneRule final : IncomingLinkRule {
    explicit MusclesOfBoneRule(const IRelationService& relations);
};
struct ArteryReachRule final : DescendantLinkRule {
    ArteryReachRule(IStructureHierarchy& hierarchy, const IRelationService& relations);
};
struct MuscleSupplyRule final : LinkedChainRule {
    MuscleSupplyRule(IStructureHierarchy& hierarchy, const IRelationService& relations);
};
struct VeinReachRule final : DescendantLinkRule {
    VeinReachRule(IStructureHierarchy& hierarchy, const IRelationService& relations);
};
struct NerveReachRule final : DescendantLinkRule {
    NerveReachRule(IStructureHierarchy& hierarchy, const IRelationService& relations);
};
// Muscle in general, by the common prefix of its depths.
struct AnyMuscleSupplyRule final : LinkedChainRule {
    AnyMuscleSupplyRule(IStructureHierarchy& hierarchy, const IRelationService& relations);
};
// The structures that a landmark lies on.
struct LandmarkHostsRule final : IncomingLinkRule {
    explicit LandmarkHostsRule(const IRelationService& relations);
};

class RelatedStructureRuleSelector final : public IRelatedStructureRuleSelector {
public:
    explicit RelatedStructureRuleSelector(std::vector<IRelatedStructureRule*> rules) : rules(std::move(rules)) {}

    IRelatedStructureRule& Select(const SceneObject& part) override;

private:
    std::vector<IRelatedStructureRule*> rules;
};

} // namespace soma
