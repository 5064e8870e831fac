/*
 * Reads the authored pivot points, places them in the scene and groups them by region key, so that
 * the orbit camera can ask for the pivots of the shown region. The constructor places the objects
 * first and then forms the groups, because a missing second half is searched for by name among the
 * objects of the scene. Groups hold handles, and a lookup passes on only those that still have an
 * object. The pivot source looks its group up anew at each call, so it follows the current model
 * key.
 */
#include "model/layers/layer_registry.h"

#include "engine/io/resources.h"
#include "engine/render/camera.h"
#include "engine/text/text.h"
#include "services/log/log_service.h"
#include "services/records/current_model_key.h"
#include "services/vocabulary/layer_codes.h"
#include "services/vocabulary/model_kinds.h"
#include "services/vocabulary/structure_record.h"

namespace soma {
namespace {

struct PivotPoint {
    std::string name;
    Float3 position;

    SOMA_JSON(name, position)
};

// The layout of the JSON file: the same six lists as PivotGroups, but with names and positions in
// place of scene objects.
struct PivotGroupsFile {
    std::vector<PivotPoint> head;
    std::vector<PivotPoint> trunk;
    std::vector<PivotPoint> armFirst;
    std::vector<PivotPoint> armSecond;
    std::vector<PivotPoint> legFirst;
    std::vector<PivotPoint> legSecond;

    SOMA_JSON(head, trunk, armFirst, armSecond, legFirst, legSecond)
};

// Two further ways in which names of the scene mark the first side, each with the second side's counterpart.
constexpr std::pair<std::string_view, std::string_view> kShortSideForms[] = {{"_r", "_l"}, {".r", ".l"}};
// A whole-body key that names more than the region.
constexpr std::string_view kWholeBodyKey = "body full";
constexpr std::string_view kProxyHolderSuffix = " mirrored";
constexpr std::string_view kProxyPrefix = "mirror of ";

std::string KindText(ModelKind kind) {
    return std::string(KindToken(kind));
}

std::string Sided(ModelKind kind, Side side) {
    return KindText(kind) + std::string(SideSuffix(side));
}

// Only the text is put in lower case, so the ending must be given in lower case. The size test
// comes first because the subtraction would wrap around for a text shorter than the ending.
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && TrimLower(text.substr(text.size() - ending.size())) == ending;
}

// One pass turns each pair of blanks into one, so two blanks become one but four become two.
// NormalizeGroupKey repeats the pass until no pair is left.
std::string NormalizeObjectName(std::string_view text) {
    std::string name = TrimLower(text);
    std::string single;
    for (std::size_t i = 0; i < name.size(); ++i) {
        single += name[i];
        if (name[i] == ' ' && i + 1 < name.size() && name[i + 1] == ' ')
            ++i;
    }
    return single;
}

std::vector<SceneObject*> Live(std::span<const Handle<SceneObject>> group) {
    std::vector<SceneObject*> live;
    for (const Handle<SceneObject>& member : group)
        if (member)
            live.push_back(member.Get());
    return live;
}

// Null and destroyed objects are left out here, so a group may be smaller than the list it was
// made from.
std::vector<Handle<SceneObject>> Handles(std::span<SceneObject* const> objects) {
    std::vector<Handle<SceneObject>> handles;
    for (SceneObject* object : objects)
        if (object && !object->IsDestroyed())
            handles.emplace_back(object);
    return handles;
}

// Keeps the order of the arguments and does not remove duplicates.
template <class... Groups>
std::vector<Handle<SceneObject>> Join(const Groups&... groups) {
    std::vector<Handle<SceneObject>> joined;
    (joined.insert(joined.end(), groups.begin(), groups.end()), ...);
    return joined;
}

} // namespace

LayerRegistry::LayerRegistry(Scene& scene, ILogService& log, const Resources& resources)
    : scene(scene), self(scene.Create("Pivot groups")) {
    PivotGroups authored;
    try {
        const std::optional<PivotGroupsFile> file = resources.LoadJson<PivotGroupsFile>(kPivotGroupsPath);
        if (!file)
            log.Warning("There is no '{}'; the camera has no pivots by region", kPivotGroupsPath);
        const auto place = [&](const std::vector<PivotPoint>& points, std::vector<SceneObject*>& group) {
            for (const PivotPoint& point : points) {
                SceneObject& pivot = scene.Create(point.name, self.Get());
                pivot.SetPosition(point.position.ToVector());
                group.push_back(&pivot);
            }
        };
        if (file) {
            place(file->head, authored.head);
            place(file->trunk, authored.trunk);
            place(file->armFirst, authored.armFirst);
            place(file->armSecond, authored.armSecond);
            place(file->legFirst, authored.legFirst);
            place(file->legSecond, authored.legSecond);
        }
    } catch (const std::exception& error) {
        log.Error("'{}' cannot be read: {}", kPivotGroupsPath, error.what());
    }
    // This runs after a missing or unreadable file as well. Each region key then exists with an
    // empty group, and Lookup returns an empty list for it.
    Build(authored);
}

LayerRegistry::~LayerRegistry() {
    // The mirror holders are children of the registry's own object, so they go first; each handle
    // is tested because its object may be gone already.
    for (const Handle<SceneObject>& helper : mirrorHelpers)
        if (helper)
            helper->Destroy();
    if (self)
        self->Destroy();
}

void LayerRegistry::Build(const PivotGroups& authored, SceneObject* centre) {
    mirrorCentre = centre;
    groups.clear();
    const Group head = Handles(authored.head);
    const Group trunk = Handles(authored.trunk);
    const Group armFirst = Handles(authored.armFirst);
    const Group legFirst = Handles(authored.legFirst);
    // The second half comes from the first of three sources that yields anything: the authored
    // objects, the counterparts found by name, or the first half itself. In the last case "arm(l)"
    // has the same pivots as "arm(r)".
    const auto secondHalf = [&](std::span<SceneObject* const> second, std::span<SceneObject* const> first,
                                const Group& firstGroup) {
        Group group = Handles(second);
        if (group.empty())
            group = Mirror(first);
        return group.empty() ? firstGroup : group;
    };
    const Group armSecond = secondHalf(authored.armSecond, authored.armFirst, armFirst);
    const Group legSecond = secondHalf(authored.legSecond, authored.legFirst, legFirst);

    for (const auto& [kind, group] : {std::pair(ModelKind::Head, &head), std::pair(ModelKind::Trunk, &trunk)}) {
        groups[KindText(kind)] = *group;
        // These regions have no halves, so a key with either side leads to the same group. Keys
        // are stored in the normalized form because Lookup searches for that form.
        for (const Side side : kSides)
            groups[NormalizeGroupKey(Sided(kind, side))] = *group;
    }
    for (const auto& [kind, first, second] :
         {std::tuple(ModelKind::Arm, &armFirst, &armSecond), std::tuple(ModelKind::Leg, &legFirst, &legSecond)}) {
        // When the second half fell back on the first, this group holds each pivot twice; the
        // choice of the nearest pivot is the same either way.
        groups[KindText(kind)] = Join(*first, *second);
        groups[NormalizeGroupKey(Sided(kind, Side::Right))] = *first;
        groups[NormalizeGroupKey(Sided(kind, Side::Left))] = *second;
    }
    groups[KindText(ModelKind::Body)] = Join(head, trunk, armFirst, armSecond, legFirst, legSecond);
}

LayerRegistry::Group LayerRegistry::Mirror(std::span<SceneObject* const> firstHalf) const {
    Group mirrored;
    const Group source = Handles(firstHalf);
    if (source.empty())
        return mirrored;
    // Several objects may share a normalized name, so each name keeps a list. Inactive objects
    // count too, since a pivot need not be active to give a position.
    std::map<std::string, std::vector<SceneObject*>, std::less<>> candidates;
    for (SceneObject* root : scene.Roots())
        for (SceneObject* object : root->Subtree(Inactive::Include))
            candidates[NormalizeObjectName(object->Name())].push_back(object);
    const Vec3 here = self->Position();
    // A member whose name has no side mark, or whose counterpart is not in the scene, is skipped,
    // so the result can be shorter than the source.
    for (const Handle<SceneObject>& member : source) {
        const std::string name = MirrorName(member->Name());
        const auto found = name.empty() ? candidates.end() : candidates.find(NormalizeObjectName(name));
        if (found == candidates.end() || found->second.empty())
            continue;
        // Of several objects with the same name, the one closest to the registry's own object is
        // taken. Squared distances give the same order as distances.
        SceneObject* nearest = *std::ranges::min_element(found->second, std::less<>(), [&](const SceneObject* each) {
            return glm::dot(each->Position() - here, each->Position() - here);
        });
        // Two members may lead to the same counterpart, which is kept once.
        if (std::ranges::find(mirrored, Handle(nearest)) == mirrored.end())
            mirrored.emplace_back(nearest);
    }
    return mirrored;
}

std::string LayerRegistry::MirrorName(std::string_view name) {
    const std::string trimmed = text::IsBlank(name) ? std::string() : std::string(text::Trim(name));
    if (trimmed.empty())
        return trimmed;
    if (EndsWithIgnoringCase(trimmed, SideSuffix(Side::Right)))
        return trimmed.substr(0, trimmed.size() - 3) + std::string(SideSuffix(Side::Left));
    // The mark is replaced in lower case, so "Elbow_R" gives "Elbow_l". Mirror compares normalized
    // names, so an object named "Elbow_L" is still found.
    for (const auto& [first, second] : kShortSideForms)
        if (EndsWithIgnoringCase(trimmed, first))
            return trimmed.substr(0, trimmed.size() - 2) + std::string(second);
    return "";
}

std::string LayerRegistry::NormalizeGroupKey(std::string_view text) {
    std::string key = TrimLower(text);
    std::ranges::replace(key, '_', ' ');
    while (key.find("  ") != std::string::npos)
        key = NormalizeObjectName(key);
    const std::string body = KindText(ModelKind::Body);
    // The whole body has no halves, so a side suffix on it is dropped, and a longer key that
    // begins with kWholeBodyKey is cut to the plain region.
    if (key == body + std::string(SideSuffix(Side::Right)) || key == body + std::string(SideSuffix(Side::Left)) ||
        key.starts_with(kWholeBodyKey))
        return body;
    return key;
}

std::vector<SceneObject*> LayerRegistry::Lookup(std::string_view name) const {
    if (name.empty())
        return {};
    const std::string key = NormalizeGroupKey(name);
    if (const auto found = groups.find(key); found != groups.end())
        return Live(found->second);
    // An object name often has more after the region. "Arm_L" becomes "arm l", which is no key, so
    // its first word "arm" is tried and gives both halves, not just the left one.
    if (const std::size_t space = key.find(' '); space != std::string::npos)
        if (const auto found = groups.find(std::string_view(key).substr(0, space)); found != groups.end())
            return Live(found->second);
    return {};
}

std::vector<SceneObject*> LayerRegistry::CreateMirrorProxies(std::span<SceneObject* const> group,
                                                             std::string_view name) {
    std::vector<SceneObject*> proxies;
    if (group.empty())
        return proxies;
    const float centre = (mirrorCentre ? *mirrorCentre : *self).Position().x;
    // Each call makes a new holder, which the registry owns and destroys at its own end; the
    // returned pointers are to the holder's children.
    SceneObject& holder = scene.Create(std::string(name) + std::string(kProxyHolderSuffix), self.Get());
    mirrorHelpers.emplace_back(holder);
    for (SceneObject* member : group) {
        if (!member || member->IsDestroyed())
            continue;
        const Vec3 position = member->Position();
        SceneObject& proxy = scene.Create(std::string(kProxyPrefix) + member->Name(), &holder);
        // Reflection across the plane: with the centre at x = 1, a member at x = 4 gets its proxy
        // at 2 * 1 - 4 = -2. The y and z values stay.
        proxy.SetPosition({2 * centre - position.x, position.y, position.z});
        proxies.push_back(&proxy);
    }
    return proxies;
}

SceneObject* LayerPivotSource::GetPivot() {
    const std::vector<SceneObject*> group = Group();
    const Camera* camera = scene.FindComponent<Camera>();
    // Without a camera there is no view to measure from, so the first member serves.
    if (group.empty() || !camera)
        return group.empty() ? nullptr : group.front();
    const Vec3 eye = camera->Owner().Position();
    const Vec3 forward = camera->Owner().Forward();
    const auto angle = [&](const SceneObject* member) {
        const Vec3 to = member->Position() - eye;
        const float length = glm::length(to);
        // Rounding can push the product just past 1, where acos gives NaN and the comparison would
        // lose its order; hence the clamp. A member at the eye itself has no direction and counts
        // as angle 0, which also avoids dividing by zero.
        return length > 0 ? std::acos(std::clamp(glm::dot(forward, to / length), -1.0f, 1.0f)) : 0.0f;
    };
    return *std::ranges::min_element(group, std::less<>(), angle);
}

std::vector<SceneObject*> LayerPivotSource::Group() const {
    const std::string& shortKey = modelKey.ShortKey();
    return registry.Lookup(shortKey.empty() ? KindToken(ModelKind::Body) : std::string_view(shortKey));
}

} // namespace soma
