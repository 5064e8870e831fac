// Which structures belong with a structure: rules by category over the relation table and the parent chains.
#pragma once

#include "engine/scene/scene_object.h"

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
