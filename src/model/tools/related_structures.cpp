/*
 * Finds the structures that belong with a part by taking its first category code, selecting the
 * first rule that handles it and following the relation table. StructureHierarchy supplies the
 * walks up and down the branches and caches their results, so a relation changed later does not
 * show in a walk already made. The concrete rules near the end only configure three general ones
 * with a test on the code and the relation kinds to follow.
 */
#include "model/tools/related_structures.h"

#include "content/catalogues/structure_catalog.h"
#include "content/model/part_info.h"
#include "engine/text/text.h"

#include <deque>
#include <set>

namespace soma {
namespace {

// The prefix that the three depths of muscle share.
constexpr std::string_view kLinkedCodePrefix = "muscle";

// Null both for a part without PartInfo and for one whose info has no record; callers treat the
// two alike.
const StructureRecord* RecordOf(const SceneObject& part) {
    const PartInfo* info = part.GetComponent<PartInfo>();
    return info ? info->Record() : nullptr;
}

// The first code of the record's categories, trimmed and in lower case; empty without a record or categories.
std::string PrimaryCode(const SceneObject& part) {
    const StructureRecord* record = RecordOf(part);
    if (!record || text::IsBlank(record->categories))
        return "";
    const std::string_view categories = record->categories;
    // "Artery, Vein" gives "artery". Without a comma, find returns npos and substr takes the whole
    // text.
    return TrimLower(categories.substr(0, categories.find(',')));
}

// Keeps the order of first appearance: a list of "a, b" given "b, c" becomes "a, b, c". Repeats
// within the names are dropped as well.
void AppendNew(std::vector<std::string>& list, std::span<const std::string> names) {
    for (const std::string& name : names)
        if (std::ranges::find(list, name) == list.end())
            list.push_back(name);
}

bool IsPrimary(std::string_view code, LayerCode layer) {
    // Text that is no layer code parses to an empty optional, which equals no layer, so the answer
    // is false.
    return TryParseLayerCode(code) == layer;
}

// Serves starting records that no policy claims: their walk goes on until there is no parent or
// record, or a cycle closes.
class NeverStopPolicy final : public IChainStopPolicy {
public:
    bool AppliesTo(const StructureRecord&) const override { return true; }
    bool IsStop(const StructureRecord&) const override { return false; }
};

// Lets Select return a reference even when no rule matches, so callers need no null test.
class NoRelatedStructures final : public IRelatedStructureRule {
public:
    bool CanHandle(const SceneObject&) const override { return true; }
    std::vector<std::string> GetRelated(const SceneObject&) override { return {}; }
};

} // namespace

std::vector<std::string> StructureHierarchy::Ancestors(const std::string& name) {
    if (const auto found = ancestors.find(name); found != ancestors.end())
        return found->second;
    const StructureRecord* start = catalogue.Find(name);
    // This empty answer is not cached, so an unknown name is looked up again on the next call.
    if (!start)
        return {};
    static NeverStopPolicy never;
    // Chosen once, from the starting record; the records met further up do not change the policy,
    // whatever their categories.
    const auto applies =
        std::ranges::find_if(policies, [&](const IChainStopPolicy* policy) { return policy->AppliesTo(*start); });
    const IChainStopPolicy& policy = applies != policies.end() ? **applies : never;
    std::vector<std::string> chain;
    for (std::string current = name;;) {
        const StructureRecord* record = catalogue.Find(current);
        // A name met again closes a cycle, and the walk ends there.
        if (!record || std::ranges::find(chain, record->name) != chain.end())
            break;
        // Added before the stop test, so the stop structure itself ends the chain: a vessel's
        // chain includes the heart. The record's name is stored, and the cycle test above compares
        // the same form.
        chain.push_back(record->name);
        if (policy.IsStop(*record))
            break;
        const std::vector<std::string> parents = relations.FindTargets(current, relation::kBranchOf);
        if (parents.empty())
            break;
        // A structure with several parents is followed through the first only, which keeps the
        // result a single chain.
        current = parents.front();
    }
    ancestors[name] = chain;
    return chain;
}

std::vector<std::string> StructureHierarchy::AncestorsOf(std::span<const std::string> names) {
    std::vector<std::string> distinct;
    AppendNew(distinct, names);
    std::vector<std::string> unknown;
    // Names that already have a chain stay out of the batch look-up. The walks after it fill the
    // cache, and the join below reads from there.
    for (const std::string& name : distinct)
        if (!ancestors.contains(name))
            unknown.push_back(name);
    for (const StructureRecord* record : catalogue.FindMany(unknown))
        Ancestors(record->name);
    std::vector<std::string> joined;
    // Chains of "a, c, heart" and "b, c, heart" join to "a, c, heart, b", so the result as a whole
    // is not ordered from lower to higher.
    for (const std::string& name : distinct)
        AppendNew(joined, Ancestors(name));
    return joined;
}

std::vector<std::string> StructureHierarchy::Descendants(const std::string& name, bool includeSelf) {
    // The flag is part of the key because the same name has two different answers, with and
    // without itself.
    const std::pair key(name, includeSelf);
    if (const auto found = descendants.find(key); found != descendants.end())
        return found->second;
    // The catalogue is not consulted here, so a name without a record still yields itself when
    // includeSelf is set, where Ancestors would yield nothing.
    std::vector<std::string> result;
    // The start counts as reached from the beginning, so a cycle leading back to it cannot queue
    // it again.
    std::set<std::string, std::less<>> reached{name};
    std::deque<std::string> queue{name};
    while (!queue.empty()) {
        const std::string current = std::move(queue.front());
        queue.pop_front();
        // Only the start can be left out of the result; its branches are still followed below.
        if (current != name || includeSelf)
            result.push_back(current);
        // A row points from branch to parent, so the sources of a name are its direct branches.
        // The insert copies the child, which leaves it free to be moved into the queue.
        for (std::string& child : relations.FindSources(current, relation::kBranchOf))
            if (reached.insert(child).second)
                queue.push_back(std::move(child));
    }
    descendants[key] = result;
    return result;
}

bool VesselStopPolicy::AppliesTo(const StructureRecord& record) const {
    return IsAnyLayer(record.categories, {LayerCode::Artery, LayerCode::Vein});
}

bool VesselStopPolicy::IsStop(const StructureRecord& record) const {
    // The stop is recognised by the record's name, not by its categories, and without regard to
    // case or surrounding blanks.
    return !record.name.empty() && TrimLower(record.name) == LayerCodeText(LayerCode::Heart);
}

bool NerveStopPolicy::AppliesTo(const StructureRecord& record) const {
    return IsLayer(record.categories, LayerCode::Nerve);
}

bool NerveStopPolicy::IsStop(const StructureRecord& record) const {
    // As with the vessels, the name decides and not the category.
    return !record.name.empty() && TrimLower(record.name) == LayerCodeText(LayerCode::Brain);
}

bool IncomingLinkRule::CanHandle(const SceneObject& part) const {
    const std::string code = PrimaryCode(part);
    // A part without a record or categories has an empty code and is refused before the predicate
    // is asked.
    return !code.empty() && handles(code);
}

std::vector<std::string> IncomingLinkRule::GetRelated(const SceneObject& part) {
    const StructureRecord* record = RecordOf(part);
    std::vector<std::string> related;
    // The kinds are read in the order given, and a structure linked through two of them is listed
    // once: a muscle that both arises from and inserts on the same bone.
    if (record)
        for (const std::string_view kind : kinds)
            AppendNew(related, relations.FindSources(record->name, kind));
    return related;
}

bool DescendantLinkRule::CanHandle(const SceneObject& part) const {
    const std::string code = PrimaryCode(part);
    return !code.empty() && IsPrimary(code, layer);
}

std::vector<std::string> DescendantLinkRule::GetRelated(const SceneObject& part) {
    const StructureRecord* record = RecordOf(part);
    std::vector<std::string> related;
    // Passing true includes the part itself, whose own links therefore come before those of its
    // branches.
    if (record)
        for (const std::string& name : hierarchy.Descendants(record->name, true))
            AppendNew(related, relations.FindTargets(name, kind));
    return related;
}

bool LinkedChainRule::CanHandle(const SceneObject& part) const {
    const std::string code = PrimaryCode(part);
    return !code.empty() && handles(code);
}

std::vector<std::string> LinkedChainRule::GetRelated(const SceneObject& part) {
    const StructureRecord* record = RecordOf(part);
    if (!record)
        return {};
    std::vector<std::string> linked;
    // Repeats may gather here, since AncestorsOf removes them.
    for (const std::string_view kind : {relation::kSupplies, relation::kDrains, relation::kInnervates})
        std::ranges::move(relations.FindSources(record->name, kind), std::back_inserter(linked));
    // Each chain starts with the linked structure itself, so the direct links are in the result
    // too. A linked name without a record has an empty chain and drops out.
    return hierarchy.AncestorsOf(linked);
}

MusclesOfBoneRule::MusclesOfBoneRule(const IRelationService& relations)
    : IncomingLinkRule(relations, [](std::string_view code) { return IsPrimary(code, LayerCode::Bone); },
                       {relation::kArisesFrom, relation::kInsertsOn}) {}

ArteryReachRule::ArteryReachRule(IStructureHierarchy& hierarchy, const IRelationService& relations)
    : DescendantLinkRule(hierarchy, relations, LayerCode::Artery, relation::kSupplies) {}

MuscleSupplyRule::MuscleSupplyRule(IStructureHierarchy& hierarchy, const IRelationService& relations)
    : LinkedChainRule(hierarchy, relations, [](std::string_view code) {
          const std::optional<LayerCode> layer = TryParseLayerCode(code);
          // A code that does not parse is refused before the optional is read.
          return layer && IsMuscleDepth(*layer);
      }) {}

VeinReachRule::VeinReachRule(IStructureHierarchy& hierarchy, const IRelationService& relations)
    : DescendantLinkRule(hierarchy, relations, LayerCode::Vein, relation::kDrains) {}

NerveReachRule::NerveReachRule(IStructureHierarchy& hierarchy, const IRelationService& relations)
    : DescendantLinkRule(hierarchy, relations, LayerCode::Nerve, relation::kInnervates) {}

// Wider than MuscleSupplyRule: a code needs only to start with the prefix, whether or not it
// parses as a layer code.
AnyMuscleSupplyRule::AnyMuscleSupplyRule(IStructureHierarchy& hierarchy, const IRelationService& relations)
    : LinkedChainRule(hierarchy, relations, [](std::string_view code) { return code.starts_with(kLinkedCodePrefix); }) {
}

LandmarkHostsRule::LandmarkHostsRule(const IRelationService& relations)
    : IncomingLinkRule(relations, [](std::string_view code) { return code == LayerCodeText(LayerCode::Landmark); },
                       {relation::kArisesAt, relation::kInsertsAt, relation::kAttachesAt, relation::kPassesBy}) {}

IRelatedStructureRule& RelatedStructureRuleSelector::Select(const SceneObject& part) {
    static NoRelatedStructures none;
    // Order decides where several rules could handle a part, as the two muscle rules can, so a
    // general rule placed ahead of a narrower one would hide it.
    const auto found =
        std::ranges::find_if(rules, [&](const IRelatedStructureRule* rule) { return rule->CanHandle(part); });
    // The selector holds plain pointers, so the rules must outlive it and the references it hands
    // out.
    return found != rules.end() ? **found : none;
}

} // namespace soma
