// The camera poses of a lesson's cues, and the points the camera turns about when it takes one.
#include "engine/render/renderers.h"
#include "lessons/lesson_scene_controller.h"
#include "services/vocabulary/content_keys.h"
#include "services/vocabulary/model_kinds.h"

namespace soma {
namespace {

// A lesson's camera takes twice the time of the viewer's own moves to a pose.
constexpr float kPoseDurationFactor = 2;

} // namespace

// Fills poses in falling priority: by link id, by name among the item's own poses, then through
// FindPose. The pointers gathered at the start stay usable because nothing here adds or removes
// cues.
void LessonSceneController::ApplyPoses(std::string_view itemId) {
    std::vector<PartCue*> all;
    for (const auto& [linkId, cue] : cues)
        all.push_back(cues.Find(linkId));
    // Needed when the variant changes in mid-lesson: the steps below skip cues that have a pose,
    // so old ones would otherwise survive.
    for (PartCue* cue : all)
        cue->pose.reset();
    // The item's own poses: by the link's id, else by the structure a target names or starts with.
    for (const auto& [key, pose] : poses.GetGroupPoses(std::string(itemId), poseVariant)) {
        // A pose keyed by link id replaces one that an earlier key gave by name, and the key is
        // then not tried as a name. Among name matches the first key wins, since only cues without
        // a pose are filled.
        if (PartCue* cue = cues.Find(parser.ToLinkId(key))) {
            cue->pose = pose;
            continue;
        }
        for (PartCue* cue : all)
            if (!cue->pose &&
                (NameMatches(cue->targetName.value_or(""), key) || NameMatches(cue->rawName.value_or(""), key)))
                cue->pose = pose;
    }
    std::vector<std::string> order;
    for (const ContentItem& item : items.Items())
        if (!text::IsBlank(item.id))
            order.push_back(item.id);
    for (PartCue* cue : all) {
        if (cue->pose)
            continue;
        // The name to search by is the raw name, else the target, else the link's id.
        std::string name = cue->rawName.value_or("");
        if (text::IsBlank(name))
            name = text::IsBlank(cue->targetName.value_or("")) ? cue->name : *cue->targetName;
        cue->pose = FindPose(itemId, name, order);
    }
}

// Runs the whole chain of lookups for the link text of the name before trying the name as given. A
// pose found for the link text only through the fallback therefore still beats a direct one under
// the given name.
std::optional<CameraPose> LessonSceneController::FindPose(std::string_view itemId, std::string_view name,
                                                          std::span<const std::string> order) const {
    if (text::IsBlank(name))
        return std::nullopt;
    const auto lookUp = [&](std::string_view key) -> std::optional<CameraPose> {
        if (auto pose = poses.Lookup(key, poseVariant))
            return pose;
        if (auto pose = poses.GetStructurePose(key))
            return pose;
        return poses.LookupWithFallback(std::string(itemId), key, order, poseVariant);
    };
    const std::string authored = parser.LinkText(name);
    if (auto pose = lookUp(authored))
        return pose;
    // Both spellings are the same, so a second round would only repeat the failed lookups.
    if (authored == name)
        return std::nullopt;
    return lookUp(name);
}

// An object without the group tag is anchored at the centre of the box around its visible
// renderers: boxes reaching from 0 to 2 and from 6 to 10 along an axis give 5, not the average of
// their centres. Tagged objects, and those with nothing visible, use their own position.
std::optional<Vec3> LessonSceneController::AnchorPoint(SceneObject* object) const {
    if (!object)
        return std::nullopt;
    if (object->Tag() != kGroupTag) {
        std::optional<Bounds> bounds;
        for (const Renderer* renderer : object->GetComponentsInChildren<Renderer>(Inactive::Include))
            if (renderer->IsEnabled() && renderer->Owner().IsActiveInHierarchy()) {
                if (bounds)
                    bounds->Encapsulate(renderer->WorldBounds());
                else
                    bounds = renderer->WorldBounds();
            }
        if (bounds)
            return bounds->Center();
    }
    return object->Position();
}

std::optional<Vec3> LessonSceneController::PoseTarget(const CameraPose& pose) const {
    const Vec3 origin = pose.position.ToVector();
    const Vec3 direction = glm::normalize(pose.rotation.ToQuaternion() * kForward);
    if (const std::optional<RayHit> hit = physics.Raycast({origin, direction}, Triggers::Ignore))
        return hit->point;
    // Looking at nothing: the nearest to the line of sight of the model's pivot group.
    const std::string& shortKey = viewer.Model().ModelKey().ShortKey();
    // The pivots are looked up by the lower-case short key of the model; a model without one uses
    // the body's token.
    const std::string key = shortKey.empty() ? std::string(KindToken(ModelKind::Body)) : text::ToLower(shortKey);
    std::optional<Vec3> best;
    float bestAngle = 0;
    for (const SceneObject* anchor : viewer.Camera().Registry().Lookup(key)) {
        if (!anchor)
            continue;
        const Vec3 to = anchor->Position() - origin;
        const float length = glm::length(to);
        // Rounding can push the dot product of two unit vectors just past 1, where the arc cosine
        // is not a number, hence the clamp. A pivot exactly at the camera has no direction and
        // counts as angle 0, which also avoids dividing by zero.
        const float angle = length > 0 ? std::acos(std::clamp(glm::dot(direction, to / length), -1.0f, 1.0f)) : 0.0f;
        // Nearness is the angle, not the distance: a pivot 5 degrees off the line beats one at 20
        // degrees however far away it is. On a tie the first stays.
        if (!best || angle < bestAngle) {
            best = anchor->Position();
            bestAngle = angle;
        }
    }
    return best;
}

void LessonSceneController::MoveCameraToPose(const CameraPose& pose, std::optional<Vec3> point) {
    viewer.Focus().Framing().SetView({.position = pose.position.ToVector(),
                                      .rotation = pose.rotation.ToQuaternion(),
                                      .pivot = point,
                                      .immediate = false,
                                      .durationFactor = kPoseDurationFactor,
                                      .keepRotation = true,
                                      .rawPose = true});
}

} // namespace soma
