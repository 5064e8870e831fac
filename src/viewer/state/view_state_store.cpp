/*
 * Saves the view as a JSON record in the preferences and puts it back on request. Timer, selection
 * changes and loss of focus all lead to Save, which builds a record, compares it with the last one
 * and writes only a difference. TryLoad reads the record and primes that comparison; Apply
 * restores selection and camera while the applying flag holds saves back. Standard exceptions in
 * these three are logged and go no further.
 */
#include "viewer/state/view_state_store.h"

#include "content/model/part_info.h"
#include "engine/text/text.h"
#include "viewer/selection/selection_set.h"

namespace soma {
namespace {

// The record's name for a structure: that of its record when it has one that is not blank, else the object's.
std::string DisplayName(const SceneObject& object) {
    if (const PartInfo* info = object.GetComponent<PartInfo>(); info && info->Record())
        if (!text::IsBlank(info->Record()->name))
            return info->Record()->name;
    return object.Name();
}

bool IsFinite(Float3 value) {
    return soma::IsFinite(value.ToVector());
}

} // namespace

std::int64_t ViewStateStore::TicksOf(UtcTime time) {
    // The ticks from the year 1 to 1970.
    constexpr std::int64_t kUnixEpoch = 621'355'968'000'000'000;
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // One second past the epoch adds 10,000,000 ticks, giving 621,355,968,010,000,000.
    return kUnixEpoch + std::chrono::duration_cast<Ticks>(time.time_since_epoch()).count();
}

void ViewStateStore::Start() {
    connections += viewer.Selection().Set().changed.Connect([this] { Save(); });
    connections += loop.focusChanged.Connect([this](bool focused) {
        if (!focused)
            Save();
    });
    nextSaveTime = Now() + kSaveInterval.count();
}

void ViewStateStore::Tick() {
    if (Now() < nextSaveTime)
        return;
    // Counted from now, not from the moment it was due: after a stall from 10 s to 17 s one save
    // runs and the next is due at 19 s.
    nextSaveTime = Now() + kSaveInterval.count();
    Save();
}

void ViewStateStore::Save() {
    // Restoring a selection raises the set's changed event, and a save at that point would replace
    // the stored record with a half-restored view.
    if (applying || !viewer.IsReady())
        return;
    const std::string& key = viewer.Model().ModelKey().Key();
    if (text::IsBlank(key))
        return;
    try {
        const ICameraController& camera = viewer.Camera().Controller();
        ViewStateRecord record{.modelKey = key,
                               .position = Float3::FromVector(camera.CameraPosition()),
                               .rotation = Float4::FromQuaternion(camera.CameraRotation()),
                               .pivot = Float3::FromVector(camera.Target()),
                               .hasCamera = true};
        CaptureSelection(record);
        // Serialised while savedAtTicks is still 0. With the time in it, an unchanged view would
        // look different at each save and be written again.
        std::string json = ToJson(record);
        if (json == lastSavedJson)
            return;
        record.savedAtTicks = TicksOf(loop.GetClock().UtcNow());
        preferences.SetString(kPreferenceKey, ToJson(record));
        preferences.Save();
        // Set only after the write went through, so one that throws is tried again at the next
        // save.
        lastSavedJson = std::move(json);
    } catch (const std::exception& failure) {
        log.Warning("{}{}", kSaveFailed, failure.what());
    }
}

void ViewStateStore::CaptureSelection(ViewStateRecord& record) const {
    const ISelectionSet& set = viewer.Selection().Set();
    // A group object takes precedence over the list and is stored under its object name, since
    // FindGroupObject compares that name alone.
    if (const SceneObject* group = set.GroupObject()) {
        record.partName = group->Name();
        record.isGroup = true;
        for (const SceneObject* above = group->Parent(); above; above = above->Parent()) {
            if (!IsGroupObject(*above)) {
                record.groupName = DisplayName(*above);
                break;
            }
        }
        return;
    }
    const auto& selected = set.Selected();
    for (auto entry = selected.rbegin(); entry != selected.rend(); ++entry) {
        if (const SceneObject* part = entry->Get()) {
            record.partName = DisplayName(*part);
            return;
        }
    }
}

std::optional<ViewStateRecord> ViewStateStore::TryLoad() {
    try {
        const std::string stored = preferences.GetString(kPreferenceKey);
        if (text::IsBlank(stored))
            return std::nullopt;
        std::optional<ViewStateRecord> record = ParseJson<ViewStateRecord>(stored);
        if (!record || text::IsBlank(record->modelKey))
            return std::nullopt;
        // Made the same way as the text in Save, with the stamp at 0, so a view that is restored
        // unchanged causes no new write.
        ViewStateRecord unstamped = *record;
        unstamped.savedAtTicks = 0;
        lastSavedJson = ToJson(unstamped);
        return record;
    } catch (const std::exception& failure) {
        log.Warning("{}{}", kLoadFailed, failure.what());
        return std::nullopt;
    }
}

// Names are looked up in whatever model is loaded; record.modelKey is not compared here.
void ViewStateStore::Apply(const ViewStateRecord& record) {
    applying = true;
    try {
        RestoreSelection(record);
        // A rotation of zeros, as a record without one has, would turn the camera into nothing.
        const Quat rotation = record.rotation.ToQuaternion();
        // Failing any of these tests leaves the camera alone but keeps the restored selection.
        if (record.hasCamera && IsFinite(record.position) && IsFinite(record.pivot) && IsValidRotation(rotation)) {
            viewer.Camera().Controller().SetView({.position = record.position.ToVector(),
                                                  .rotation = rotation,
                                                  .pivot = record.pivot.ToVector(),
                                                  .immediate = true,
                                                  .durationFactor = 1,
                                                  .keepRotation = true});
        }
    } catch (const std::exception& failure) {
        log.Warning("{}{}", kApplyFailed, failure.what());
    }
    // Reached after a logged failure too; if the flag stayed set, no later save would run.
    applying = false;
}

void ViewStateStore::RestoreSelection(const ViewStateRecord& record) {
    if (text::IsBlank(record.partName))
        return;
    ISelectionController& controller = viewer.Selection().Controller();
    if (record.isGroup) {
        SceneObject* group = FindGroupObject(record.partName);
        if (!group && !text::IsBlank(record.groupName)) {
            // Selecting the owner can bring its group objects into the scene.
            if (SceneObject* owner = FindPart(record.groupName)) {
                controller.SelectPart(owner);
                group = FindGroupObject(record.partName);
            }
        }
        if (group) {
            controller.SelectPartInGroup(group);
            return;
        }
    }
    // Also the last resort for a group object that was not found: its name is tried as that of a
    // plain structure.
    if (SceneObject* part = FindPart(record.partName))
        controller.SelectPart(part);
}

// Either name will do: a structure recorded as "Left femur" whose object is "femur_l" is found by
// both, ignoring case. Registered parts are tried before the root's children.
SceneObject* ViewStateStore::FindPart(std::string_view name) const {
    const auto matches = [&](const SceneObject* part) {
        return part && (text::EqualsIgnoreCase(DisplayName(*part), name) || text::EqualsIgnoreCase(part->Name(), name));
    };
    IModelScene& scene = viewer.Model().Scene();
    IPartRegistry& parts = scene.Parts();
    for (const std::string& registered : parts.Names())
        if (SceneObject* part = parts.Find(registered); matches(part))
            return part;
    // A loaded model's structures are the root's children, whether or not anything registered them.
    for (SceneObject* part : scene.ChildObjects())
        if (matches(part))
            return part;
    return nullptr;
}

SceneObject* ViewStateStore::FindGroupObject(std::string_view name) const {
    // Searches the whole scene, not just the model's children, and inactive objects too, so a
    // hidden pin is still found.
    for (SceneObject* root : scene.Roots())
        for (SceneObject* object : root->Subtree(Inactive::Include))
            if (IsGroupObject(*object) && text::EqualsIgnoreCase(object->Name(), name))
                return object;
    return nullptr;
}

} // namespace soma
