// The hotspots of a detail model: a marker for each of its structures, placed from the table that the content tool
// writes, faded in one after another. One of them is the current one and those that were current before are marked as
// visited, each state with its own colours and size; a tap on one selects its structure. The markers live under their
// structures and go with them. Main thread only; the container owns the spawner for as long as the viewer lives.
#pragma once

#include "content/catalogues/hotspot_table.h"
#include "engine/render/renderers.h"
#include "engine/scene/scene.h"
#include "viewer/selection/picking.h"

namespace soma {

class Resources;

// The table's entries, by model.
class HotspotTable {
public:
    // Logs and holds nothing when the table is missing or unreadable.
    HotspotTable(ILogService& log, const Resources& resources);
    explicit HotspotTable(std::vector<HotspotEntry> entries) : entries(std::move(entries)) {}

    std::vector<HotspotEntry> EntriesFor(std::string_view modelName) const;

private:
    std::vector<HotspotEntry> entries;
};

// On a hotspot's root: the structure it stands for.
class HotspotMarker final : public Component {
public:
    Handle<SceneObject> part;
    std::string partName;

private:
    std::shared_ptr<Component> Clone() const override { return std::make_shared<HotspotMarker>(); }
};

class HotspotSpawner {
public:
    // The marker's child, which faces the camera.
    static constexpr std::string_view kMarkerName = "Marker";
    static constexpr std::string_view kKeySeparator = "_";
    static constexpr float kCurrentScale = 0.09f;
    static constexpr float kVisitedScale = 0.07f;
    static constexpr float kTriggerRadius = 0.75f;
    // The fill of a visited hotspot's dot, inside its light ring.
    static constexpr Color kVisitedDotFill{0.25f, 0.25f, 0.27f, 1};

    HotspotSpawner(ILogService& log, const HotspotTable& table, const IStructureCatalog& catalogue, Scene& scene);
    ~HotspotSpawner();
    HotspotSpawner(const HotspotSpawner&) = delete;
    HotspotSpawner& operator=(const HotspotSpawner&) = delete;

    // Creates the hotspots of the model named so, each under its structure, and none for a structure the model lacks;
    // nothing when the table has none for it. Those made before stay.
    void Spawn(SceneObject& model, std::string_view modelName);
    void SetVisible(bool visible);
    bool IsVisible() const { return visible; }
    // Makes it the current one; the one before it becomes visited. While hidden, it is only remembered.
    void Highlight(SceneObject* hotspot);
    void MarkVisited(SceneObject* hotspot);
    // Destroys them all and forgets the current and the visited ones.
    void Clear();

    // The live hotspot of a structure, or null.
    SceneObject* HotspotFor(const SceneObject* part) const;
    bool HasHotspots() const;
    SceneObject* Current() const { return current.Get(); }
    bool IsVisited(const SceneObject* hotspot) const;
    std::vector<SceneObject*> Spawned() const;

    // The first fade starts at once and the last after the spread; each lasts the duration, which must be above 0.
    Seconds fadeSpread{0.01};
    Seconds fadeDuration{0.02};
    Color currentColour{1, 1, 1, 1};
    Color visitedSpriteColour{0.8f, 0.8f, 0.8f, 1};
    Color visitedMaterialColour{0, 1, 0, 1};

private:
    struct FadeTarget {
        Handle<SpriteRenderer> marker;
        Color markerColour;
        Handle<LineRenderer> line;
        Color lineColour;

        void SetAlpha(float alpha) const;
    };

    struct Fade {
        Connection running;
        std::shared_ptr<bool> finished;
    };

    void FadeIn(std::vector<FadeTarget> targets);
    // The visited colours and the smaller marker.
    void ShowVisited(SceneObject& hotspot);

    ILogService& log;
    const HotspotTable& table;
    const IStructureCatalog& catalogue;
    Scene& scene;
    Handle<SceneObject> prefab;
    std::vector<Handle<SceneObject>> spawned;
    bool visible = true;
    Handle<SceneObject> current;
    std::vector<Handle<SceneObject>> visited;
    std::shared_ptr<const Texture> visitedSprite;
    std::vector<Fade> fades;
};

// A tap on a hotspot selects its structure and makes the hotspot current. First in the pick table.
class HotspotPickHandler final : public IPickHandler {
public:
    HotspotPickHandler(ISelectionController& selection, HotspotSpawner& hotspots)
        : selection(selection), hotspots(hotspots) {}

    bool CanHandle(const SceneObject& part) const override;
    void Handle(SceneObject& part) override;

private:
    ISelectionController& selection;
    HotspotSpawner& hotspots;
};

} // namespace soma
