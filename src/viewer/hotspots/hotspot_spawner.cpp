/*
 * Builds one prefab in the constructor; Spawn clones it under each listed structure found in the
 * model, poses the copy and hands its renderers to FadeIn. Highlight moves the current mark and
 * records the hotspot before it as visited, and SetVisible applies those looks again after a time
 * hidden. The handles in spawned, visited and current can outlast their objects, since hotspots go
 * with their structures, so they are checked before use. HotspotPickHandler turns a tap into a
 * selection followed by a Highlight.
 */
#include "viewer/hotspots/hotspot_spawner.h"

#include "content/model/part_info.h"
#include "engine/core/main_loop.h"
#include "engine/io/resources.h"
#include "engine/physics/colliders.h"
#include "model/pins/pin_marker.h"
#include "services/vocabulary/content_keys.h"

#include <algorithm>

namespace soma {
namespace {

constexpr std::string_view kWarningPrefix = "Hotspot: no record for '";
constexpr std::string_view kWarningSuffix = "'";

// Null when the child or its renderer is missing; callers then skip the marker's part of the work.
SpriteRenderer* MarkerOf(SceneObject& hotspot) {
    SceneObject* marker = hotspot.FindChild(HotspotSpawner::kMarkerName);
    return marker ? marker->GetComponent<SpriteRenderer>() : nullptr;
}

// The object must not be null: a handle whose object is gone also yields null and would match it.
// Both callers check first.
bool Holds(const std::vector<Handle<SceneObject>>& list, const SceneObject* object) {
    return std::ranges::any_of(list, [&](const Handle<SceneObject>& each) { return each.Get() == object; });
}

} // namespace

HotspotTable::HotspotTable(ILogService& log, const Resources& resources) {
    try {
        const std::optional<std::string> text = resources.LoadText(kHotspotTablePath);
        if (!text) {
            log.Warning("There is no table of hotspots");
            return;
        }
        if (std::optional<HotspotFile> file = ParseJson<HotspotFile>(*text))
            entries = std::move(file->entries);
    } catch (const std::exception& error) {
        // An exception from loading or parsing stops here, so construction still succeeds and
        // Spawn finds no entries.
        log.Error("The table of hotspots is unreadable: {}", error.what());
    }
}

// Returns copies, so Spawn can sort them without changing the table's own order.
std::vector<HotspotEntry> HotspotTable::EntriesFor(std::string_view modelName) const {
    std::vector<HotspotEntry> found;
    for (const HotspotEntry& entry : entries)
        if (entry.partName == modelName)
            found.push_back(entry);
    return found;
}

HotspotSpawner::HotspotSpawner(ILogService& log, const HotspotTable& table, const IStructureCatalog& catalogue,
                               Scene& scene)
    : log(log), table(table), catalogue(catalogue), scene(scene) {
    // Built as a pin is, so that its marker faces the camera and keeps its size on the screen.
    SceneObject& root = scene.CreatePrefab("Hotspot");
    // The group tag keeps the line and the dot out of FramingService::RendererBounds, so hotspots
    // do not enlarge the box of the structure they hang under.
    root.SetTag(std::string(kGroupTag));
    root.AddComponent<AnnotationPin>();
    root.AddComponent<HotspotMarker>();
    // Centred at the same offset as the marker below, so a tap is caught around the dot and not at
    // the foot of the line.
    auto& trigger = root.AddComponent<SphereCollider>(Vec3(0, 0, pin_look::kDotDistance), kTriggerRadius);
    trigger.isTrigger = true;
    auto& line = root.AddComponent<LineRenderer>();
    line.SetEnds({0, 0, 0}, {0, 0, pin_look::kLeaderLength});
    line.SetColor(pin_look::kNormalColour);
    SceneObject& marker = scene.Create(std::string(kMarkerName), &root);
    marker.SetTag(std::string(kGroupTag));
    marker.SetLocalPosition({0, 0, pin_look::kDotDistance});
    // New hotspots start at the visited size, 0.07; only Highlight enlarges one, to 0.09.
    marker.SetLocalScale(Vec3(kVisitedScale));
    auto& sprite = marker.AddComponent<SpriteRenderer>();
    sprite.SetSprite(scene.Shared<PinSprites>().Get(PinState::Normal, 0), pin_look::kDotPixelsPerUnit);
    sprite.SetSortingOrder(2);
    prefab = root;
}

HotspotSpawner::~HotspotSpawner() {
    // Ends the running fades before the prefab goes. Hotspots already spawned are left to their
    // structures.
    fades.clear();
    if (prefab)
        prefab->Destroy();
}

void HotspotSpawner::Spawn(SceneObject& model, std::string_view modelName) {
    std::vector<HotspotEntry> entries = table.EntriesFor(modelName);
    if (entries.empty() || !prefab)
        return;
    // The sorted order is also the order of the fade; entries with equal order values keep their
    // sequence from the table.
    std::ranges::stable_sort(entries, {}, &HotspotEntry::order);
    std::vector<FadeTarget> targets;
    for (const HotspotEntry& entry : entries) {
        // Under the model's root it would count as a structure of its own, which every tool would act on: a hotspot
        // whose structure the model lacks is left out.
        SceneObject* part = model.FindChild(entry.name);
        if (!part) {
            log.Info("Hotspot: {} has no {}", modelName, entry.name);
            continue;
        }
        SceneObject& hotspot = scene.Clone(*prefab, part);
        hotspot.SetName(entry.name);
        // The table gives the model's space, whatever the hotspot's parent.
        hotspot.SetPose(model.TransformPoint(entry.position.ToVector()),
                        model.Rotation() * FromEuler(entry.rotation.ToVector()));
        // HotspotMarker::Clone returns a blank component, so each copy has to be filled in here.
        // HotspotFor and the pick handler find the structure through this field.
        if (HotspotMarker* marker = hotspot.GetComponent<HotspotMarker>()) {
            marker->part = part;
            marker->partName = entry.name;
        }
        // A structure without PartInfo is looked up by a joined key: partName "Heart" and name
        // "Valve" give "Heart_Valve". A miss is only logged; the hotspot is made all the same.
        if (!part->GetComponent<PartInfo>()) {
            const std::string key = fmt::format("{}{}{}", entry.partName, kKeySeparator, entry.name);
            if (!catalogue.Find(key))
                log.Warning("{}{}{}", kWarningPrefix, key, kWarningSuffix);
        }
        // Hotspots spawned while hidden start inactive and appear with the next SetVisible(true).
        hotspot.SetActive(visible);
        spawned.emplace_back(hotspot);
        FadeTarget target;
        if (SpriteRenderer* sprite = MarkerOf(hotspot)) {
            target.marker = sprite;
            target.markerColour = sprite->GetColor();
        }
        if (LineRenderer* line = hotspot.GetComponent<LineRenderer>()) {
            target.line = line;
            target.lineColour = line->GetColor();
        }
        // The full colours were stored just above, so going transparent loses nothing: SetAlpha
        // builds each colour from the stored one.
        target.SetAlpha(0);
        targets.push_back(target);
    }
    FadeIn(std::move(targets));
}

// The handles are looked up on every call because a hotspot may be destroyed while its fade still
// runs.
void HotspotSpawner::FadeTarget::SetAlpha(float alpha) const {
    if (SpriteRenderer* sprite = marker.Get())
        sprite->SetColor(markerColour.WithAlpha(alpha));
    if (LineRenderer* leader = line.Get())
        leader->SetColor(lineColour.WithAlpha(alpha));
}

void HotspotSpawner::FadeIn(std::vector<FadeTarget> targets) {
    MainLoop* loop = MainLoop::Find();
    // Without a main loop nothing would ever raise the alpha, so the targets become opaque at
    // once. Leaving here for a duration of 0 also keeps the division by it below from happening.
    if (!loop || fadeDuration <= Seconds(0)) {
        for (const FadeTarget& target : targets)
            target.SetAlpha(1);
        return;
    }
    // A finished fade cannot drop its own connection from inside its callback, so it raises a flag
    // and is removed here.
    std::erase_if(fades, [](const Fade& fade) { return *fade.finished; });
    // The delay between neighbours: a spread of 0.01 s over 3 targets gives 0.005 s, so they start
    // at 0, 0.005 and 0.01. Fewer than two targets would divide by zero or less.
    const double step = targets.size() < 2 ? 0.0 : fadeSpread.count() / static_cast<double>(targets.size() - 1);
    const double duration = fadeDuration.count();
    // Shared by the callback, which sets it, and the entry in fades, which is checked for removal.
    auto finished = std::make_shared<bool>(false);
    Connection running = loop->On(FramePhase::Update, [loop, targets = std::move(targets), step, duration, finished,
                                                       start = std::optional<double>()]() mutable {
        if (*finished)
            return;
        // The clock starts with the first update rather than at the spawn, so time spent loading
        // in between does not swallow the fade.
        if (!start)
            start = loop->Time().time;
        const double elapsed = loop->Time().time - *start;
        bool opaque = true;
        for (std::size_t index = 0; index < targets.size(); ++index) {
            // With a step of 0.005 and a duration of 0.02, at 0.01 s the first target is at 0.5,
            // the second at 0.25 and the third still at 0. Clamping holds those that wait at 0 and
            // those that are done at 1.
            const double alpha = std::clamp((elapsed - static_cast<double>(index) * step) / duration, 0.0, 1.0);
            targets[index].SetAlpha(static_cast<float>(alpha));
            opaque = opaque && alpha >= 1;
        }
        // Done after this frame; the connection is let go at the next spawn.
        *finished = opaque;
    });
    fades.push_back({std::move(running), std::move(finished)});
}

void HotspotSpawner::SetVisible(bool show) {
    if (show == visible)
        return;
    visible = show;
    for (const Handle<SceneObject>& hotspot : spawned)
        if (hotspot)
            hotspot->SetActive(show);
    if (!show)
        return;
    // The current one may be in the visited list too, when it was returned to, and must not get
    // the visited look.
    for (const Handle<SceneObject>& hotspot : visited)
        if (hotspot && hotspot.Get() != current.Get())
            ShowVisited(*hotspot);
    // Passing the current one again makes no hotspot visited; it only applies the colours and size
    // that were put off while hidden.
    if (current)
        Highlight(current.Get());
}

void HotspotSpawner::ShowVisited(SceneObject& hotspot) {
    MarkVisited(&hotspot);
    if (SceneObject* marker = hotspot.FindChild(kMarkerName))
        marker->SetLocalScale(Vec3(kVisitedScale));
}

void HotspotSpawner::Highlight(SceneObject* hotspot) {
    if (!hotspot)
        return;
    SceneObject* before = current.Get();
    // Highlighting A, B and A again leaves A current and both A and B in the list, each once.
    if (before && before != hotspot && !Holds(visited, before))
        visited.emplace_back(before);
    // Hidden, it is only remembered, with the one it follows as visited: both looks come when they show again.
    if (!visible) {
        current = hotspot;
        return;
    }
    if (before && before != hotspot)
        ShowVisited(*before);
    if (LineRenderer* line = hotspot->GetComponent<LineRenderer>())
        line->SetColor(currentColour);
    if (SpriteRenderer* sprite = MarkerOf(*hotspot)) {
        sprite->SetColor(currentColour);
        sprite->Owner().SetLocalScale(Vec3(kCurrentScale));
    }
    // Set last, since the steps above still need the previous hotspot.
    current = hotspot;
}

// Changes colours and sprite only: the size is set by ShowVisited, and the list of visited ones is
// kept by Highlight.
void HotspotSpawner::MarkVisited(SceneObject* hotspot) {
    if (!hotspot)
        return;
    if (LineRenderer* line = hotspot->GetComponent<LineRenderer>())
        line->SetColor(visitedMaterialColour);
    if (SpriteRenderer* sprite = MarkerOf(*hotspot)) {
        sprite->SetColor(visitedSpriteColour);
        // A dark dot in a light ring: the tint alone would hardly tell it from the others, and a grey one all but
        // vanishes on the grey of a structure or the dark ground of the dark theme; the two tones show on any ground.
        if (!visitedSprite)
            visitedSprite =
                std::make_shared<Texture>(pin_look::MakeDotImage(kVisitedDotFill, 0, pin_look::kGlyphColour));
        // The dot image is made on first use and then shared by every visited hotspot; it outlasts
        // Clear.
        sprite->SetSprite(visitedSprite, pin_look::kDotPixelsPerUnit);
    }
}

void HotspotSpawner::Clear() {
    // Fades end first, so that no callback goes on for hotspots about to be destroyed.
    fades.clear();
    for (const Handle<SceneObject>& hotspot : spawned)
        if (hotspot)
            hotspot->Destroy();
    spawned.clear();
    current = nullptr;
    visited.clear();
}

SceneObject* HotspotSpawner::HotspotFor(const SceneObject* part) const {
    // A marker whose structure is gone holds null and would otherwise match a null argument.
    if (!part)
        return nullptr;
    for (const Handle<SceneObject>& hotspot : spawned)
        if (const HotspotMarker* marker = hotspot ? hotspot->GetComponent<HotspotMarker>() : nullptr;
            marker && marker->part.Get() == part)
            return hotspot.Get();
    return nullptr;
}

bool HotspotSpawner::HasHotspots() const {
    // Looks for a live handle instead of testing for an empty list, because hotspots that went
    // with their structures leave dead handles behind.
    return std::ranges::any_of(spawned, [](const Handle<SceneObject>& hotspot) { return static_cast<bool>(hotspot); });
}

bool HotspotSpawner::IsVisited(const SceneObject* hotspot) const {
    return hotspot && Holds(visited, hotspot);
}

std::vector<SceneObject*> HotspotSpawner::Spawned() const {
    std::vector<SceneObject*> live;
    for (const Handle<SceneObject>& hotspot : spawned)
        if (hotspot)
            live.push_back(hotspot.Get());
    return live;
}

bool HotspotPickHandler::CanHandle(const SceneObject& part) const {
    return part.GetComponent<HotspotMarker>() != nullptr;
}

void HotspotPickHandler::Handle(SceneObject& hotspot) {
    // If the structure is gone the selection stays as it is, but the hotspot still becomes the
    // current one.
    if (const HotspotMarker* marker = hotspot.GetComponent<HotspotMarker>(); marker && marker->part)
        selection.SelectPart(marker->part.Get());
    hotspots.Highlight(&hotspot);
}

} // namespace soma
