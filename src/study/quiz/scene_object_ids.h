// Question targets as text ids made of object names, so that a saved run can be reopened on a newly loaded model.
#pragma once

#include "engine/scene/scene_object.h"

#include <span>

namespace soma {

class IPartInfoProvider;

// A group object's id: this prefix, its parent's name (empty without one), '|', its name.
inline constexpr std::string_view kGroupIdPrefix = "grp:";
// Any other object's id: this prefix and its name.
inline constexpr std::string_view kPlainIdPrefix = "obj:";

// By the formats above, the group tag tested on the object itself; the empty text for a missing object.
std::string EncodeObjectId(const SceneObject* object);
// The id of a label quiz's question: as a group object named `key` under a parent named `partName`.
std::string GroupObjectId(std::string_view partName, std::string_view key);
// The text after either prefix; any other id unchanged; blank gives empty.
std::string StripIdPrefix(std::string_view id);
// Trimmed and lower-cased, without the suffixes that copies of objects carry ("(clone)", ".001"), runs of blanks
// as one.
std::string NormalizeObjectName(std::string_view name);
// Both normalised: an empty wanted name, equal names, or either containing the other.
bool ParentNameMatches(std::string_view candidate, std::string_view wanted);

enum class ParentFallback {
    None,
    // A group id whose parent matches no object of its name takes the first object of that name.
    FirstOfName,
};

struct ObjectIdMatch {
    // Whether the id has one of the two prefixes.
    bool recognised = false;
    SceneObject* object = nullptr;
};

// The first object of the pool that the id names, compared by normalised names.
ObjectIdMatch MatchObjectId(std::string_view id, std::span<SceneObject* const> pool, ParentFallback fallback);
// Appends the objects that are not null and not there yet.
void AppendDistinctObjects(std::vector<SceneObject*>& into, std::span<SceneObject* const> objects);

// Main thread only; the search walks the loaded scene.
class ISceneObjectIds {
public:
    virtual ~ISceneObjectIds() = default;

    virtual std::string EncodeId(const SceneObject* object) const = 0;
    // In id order, each object once; ids that find nothing are dropped.
    virtual std::vector<SceneObject*> ResolveIds(std::span<const std::string> ids) const = 0;
};

class SceneObjectIds final : public ISceneObjectIds {
public:
    explicit SceneObjectIds(IPartInfoProvider& parts) : parts(parts) {}

    std::string EncodeId(const SceneObject* object) const override { return EncodeObjectId(object); }
    std::vector<SceneObject*> ResolveIds(std::span<const std::string> ids) const override;

private:
    IPartInfoProvider& parts;
};

} // namespace soma
