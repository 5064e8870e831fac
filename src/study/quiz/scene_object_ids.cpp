/*
 * Writes scene objects as prefixed text ids and finds them again by comparing normalised names. An
 * id holds names only, so several objects may fit it, and the first in the pool's order wins. That
 * makes the order in which ResolveIds fills its pool part of the result.
 */
#include "study/quiz/scene_object_ids.h"

#include "engine/text/regex.h"
#include "study/quiz/part_info_provider.h"
#include "viewer/selection/selection_set.h"

#include <algorithm>

namespace soma {
namespace {

// In lower case because NormalizeObjectName lowers the name before it looks for the mark.
constexpr std::string_view kCloneMark = "(clone)";

const Regex& NumberedCopySuffix() {
    static const Regex pattern(R"(\.\d{3,}$)");
    return pattern;
}

const Regex& Blanks() {
    static const Regex pattern(R"(\s+)");
    return pattern;
}

struct WantedObject {
    bool group = false;
    std::string parentName;
    std::string name;
};

// "grp:Femur|Head" gives a group "head" under "femur". Without a bar the parent stays empty and so
// restricts nothing. A blank id or an unknown prefix gives no value, which MatchObjectId reports
// as not recognised.
std::optional<WantedObject> ParseId(std::string_view id) {
    if (text::IsBlank(id))
        return std::nullopt;
    if (id.starts_with(kGroupIdPrefix)) {
        const std::string_view rest = id.substr(kGroupIdPrefix.size());
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos)
            return WantedObject{.group = true, .name = NormalizeObjectName(rest)};
        return WantedObject{.group = true,
                            .parentName = NormalizeObjectName(rest.substr(0, bar)),
                            .name = NormalizeObjectName(rest.substr(bar + 1))};
    }
    if (id.starts_with(kPlainIdPrefix))
        return WantedObject{.name = NormalizeObjectName(id.substr(kPlainIdPrefix.size()))};
    return std::nullopt;
}

std::string ParentNameOf(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    return parent ? NormalizeObjectName(parent->Name()) : std::string();
}

} // namespace

std::string EncodeObjectId(const SceneObject* object) {
    if (!object)
        return {};
    if (IsGroupObject(*object)) {
        const SceneObject* parent = object->Parent();
        return GroupObjectId(parent ? std::string_view(parent->Name()) : std::string_view(), object->Name());
    }
    return std::string(kPlainIdPrefix) + object->Name();
}

std::string GroupObjectId(std::string_view partName, std::string_view key) {
    return std::string(kGroupIdPrefix).append(partName).append("|").append(key);
}

std::string StripIdPrefix(std::string_view id) {
    if (text::IsBlank(id))
        return {};
    for (const std::string_view prefix : {kGroupIdPrefix, kPlainIdPrefix})
        if (id.starts_with(prefix))
            return std::string(id.substr(prefix.size()));
    return std::string(id);
}

std::string NormalizeObjectName(std::string_view name) {
    if (text::IsBlank(name))
        return {};
    // The mark goes first and the text is trimmed again, since the number is only matched at the
    // very end: "Femur.001 (Clone)" becomes "femur.001 ", then "femur.001", then "femur". A suffix
    // of fewer than three digits, as in "rib.01", stays.
    std::string normal = text::Replace(text::ToLower(text::Trim(name)), kCloneMark, "");
    normal = NumberedCopySuffix().Replace(text::Trim(normal), "");
    normal = Blanks().Replace(normal, " ");
    return std::string(text::Trim(normal));
}

bool ParentNameMatches(std::string_view candidate, std::string_view wanted) {
    return wanted.empty() || candidate == wanted || text::Contains(candidate, wanted) ||
           text::Contains(wanted, candidate);
}

ObjectIdMatch MatchObjectId(std::string_view id, std::span<SceneObject* const> pool, ParentFallback fallback) {
    const std::optional<WantedObject> wanted = ParseId(id);
    if (!wanted)
        return {.recognised = false};
    SceneObject* firstOfName = nullptr;
    // The pool must hold no null pointers, as each object is dereferenced. A plain id returns at
    // its first name match, so only group ids can go on to remember a first object of that name.
    for (SceneObject* object : pool) {
        if (IsGroupObject(*object) != wanted->group || NormalizeObjectName(object->Name()) != wanted->name)
            continue;
        if (!wanted->group || ParentNameMatches(ParentNameOf(*object), wanted->parentName))
            return {.recognised = true, .object = object};
        if (!firstOfName)
            firstOfName = object;
    }
    // An id in a known format counts as recognised even when no object was found, so a caller can
    // tell the two failures apart.
    return {.recognised = true, .object = fallback == ParentFallback::FirstOfName ? firstOfName : nullptr};
}

void AppendDistinctObjects(std::vector<SceneObject*>& into, std::span<SceneObject* const> objects) {
    for (SceneObject* object : objects)
        if (object && std::ranges::find(into, object) == into.end())
            into.push_back(object);
}

std::vector<SceneObject*> SceneObjectIds::ResolveIds(std::span<const std::string> ids) const {
    std::vector<SceneObject*> found;
    if (ids.empty())
        return found;
    std::vector<SceneObject*> pool;
    // Parts go in first, so a part wins over another scene object of the same name.
    AppendDistinctObjects(pool, parts.AllParts());
    AppendDistinctObjects(pool, parts.SceneObjects());
    // Dropped and repeated ids make the result shorter than the input, so positions in the two
    // lists need not correspond.
    for (const std::string& id : ids)
        if (SceneObject* object = MatchObjectId(id, pool, ParentFallback::None).object)
            AppendDistinctObjects(found, std::span(&object, 1));
    return found;
}

} // namespace soma
