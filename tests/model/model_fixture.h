// A small body, loaded from a package into the model as the program loads it, and a selection to go with it.
#pragma once

#include "content/catalogues/structure_catalog.h"
#include "content/model/model_assembly.h"
#include "content/model/part_state_history.h"
#include "model/selection_controller.h"
#include "model/selection_set.h"
#include "services/settings/user_settings.h"
#include "services/vocabulary/content_keys.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/ball.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace soma {

struct MemorySettingsStore : ISettingsStore {
    // Stays false even after a save, so a test starts as a user who has not picked a theme.
    bool HasChosenTheme() const override { return false; }
    Task<UserSettingsData> LoadAsync() override { return CompletedTask(data); }
    // A save replaces the whole record, and a later load returns it. Both finish at once, so no
    // frames need to run.
    Task<> SaveAsync(const UserSettingsData& saved) override {
        data = saved;
        return CompletedTask();
    }
    UserSettingsData data;
};

// The rules of the viewer's selection set.
struct TestSelection : ISelectionSet {
    const std::vector<Handle<SceneObject>>& Selected() const override { return selected; }
    SceneObject* GroupObject() const override { return groupObject.Get(); }
    // A null, destroyed or already selected part is ignored without raising the event. A part
    // tagged as a group does not join the list: it takes the single group slot and replaces the
    // group that was there.
    void Add(SceneObject* part) override {
        if (!part || part->IsDestroyed() || Contains(part) || (groupObject && groupObject.Get() == part))
            return;
        if (part->Tag() == kGroupTag)
            groupObject = part;
        else
            selected.emplace_back(part);
        changed.Raise();
    }
    void Clear() override {
        // Clearing an empty selection is silent, so listeners hear of real changes only.
        if (selected.empty() && !groupObject)
            return;
        selected.clear();
        groupObject = nullptr;
        changed.Raise();
    }
    // Touches the list alone: the group object stays and no event is raised.
    void Remove(SceneObject* part) override {
        std::erase_if(selected, [&](const auto& entry) { return entry.Get() == part; });
    }

    std::vector<Handle<SceneObject>> selected;
    Handle<SceneObject> groupObject;
};

// Records what the tools ask of the selection.
struct TestController : ISelectionController {
    explicit TestController(TestSelection& set) : set(set) {}

    // Leaves out parts destroyed since they were selected, whose handles are null by now, and does
    // not include the group object.
    std::vector<SceneObject*> Selected() const override {
        std::vector<SceneObject*> parts;
        for (const auto& entry : set.selected)
            if (entry)
                parts.push_back(entry.Get());
        return parts;
    }
    void ClearSelection() override {
        // Counts direct calls only, because SelectAll clears the set itself without passing
        // through here.
        ++clears;
        set.Clear();
    }
    // Raises the event once for clearing a selection that was not empty and once more for each
    // part that is added, not once for the whole.
    void SelectAll(std::span<SceneObject* const> parts) override {
        set.Clear();
        for (SceneObject* part : parts)
            set.Add(part);
    }
    // Only notes the tap; the selection stays as it is, so a test that needs a selected part must
    // add it.
    void SelectPart(SceneObject* part) override { tapped.push_back(part); }
    // Both flags are ignored: the parts replace the selection in any case.
    void SelectParts(std::span<SceneObject* const> parts, bool, bool) override { SelectAll(parts); }
    void SelectPartInGroup(SceneObject* part) override { set.Add(part); }

    TestSelection& set;
    std::vector<SceneObject*> tapped;
    int clears = 0;
};

// Parts with their categories, as the catalogue lists them.
struct BodyPart {
    const char* name;
    const char* categories;
};

// The order counts, as LoadBody returns its parts in it. Several categories of one part are parted
// by commas, as for the liver.
inline constexpr BodyPart kBody[] = {
    {"Humerus (r)", "bone"},
    {"Humerus (l)", "bone"},
    {"Musculus biceps (r)", "muscle2"},
    {"Arteria brachialis (r)", "artery"},
    {"Nervus medianus (r)", "nerve"},
    {"Hepar", "organ,digestive"},
    {"Ligamentum (r)", "joint"},
    {"Vena cephalica (r)", "vein"},
};

struct ModelFixture : EngineFixture {
    ModelFixture() {
        std::vector<PackageWriter::Part> parts;
        float x = 0;
        // x grows before it is used, so the first ball is placed at x = 0.1 and the eighth at
        // about 0.8, each at a place of its own.
        for (const BodyPart& part : kBody)
            parts.push_back({{part.name, Ball({x += 0.1f, 1, 0}, 0.04f, 3), Color::FromHex(0xE8DCC0)}, {"body"}});
        writer.AddModel("body.glb", parts);
        writer.WriteCatalogue();
        // Made from the same table as the package, so the names in the catalogue match those of
        // the loaded parts.
        Json details = Json::array();
        for (const BodyPart& part : kBody)
            details.push_back({{"name", part.name}, {"categories", part.categories}});
        // Created here and not as plain members, because the JSON has to be put together first.
        // The assembler is given the catalogue, so it comes second.
        catalogue = std::make_unique<StructureCatalog>("", Json{{"entries", details}}.dump(), "");
        assembler = std::make_unique<ModelAssembler>(*catalogue, scene, engine.scene, nullptr);
    }

    // Every part of the body, in the order of kBody.
    std::vector<SceneObject*> LoadBody() {
        std::vector<LoadedItem> items;
        // The local list hides the loader of the same name, which is why the member is reached
        // through this.
        for (const BodyPart& part : kBody)
            items.push_back(Await(this->items.LoadItemAsync(part.name, {})));
        return Await(assembler->InstantiateAsync(std::move(items), {}));
    }

    // The result of the search is dereferenced unchecked, so call LoadBody first and pass a name
    // from kBody.
    SceneObject& Part(std::string_view name) const { return *scene.Root()->FindChild(name); }

    // Members are initialized in the order of declaration: the cache and the scene come before the
    // loaders that take them, the store before the settings and the selection before its
    // controller.
    ModelScene scene;
    PrefabCache cache;
    PrefabLoader prefabs{cache, engine.packages};
    PartItemLoader items{cache, prefabs, scene};
    std::unique_ptr<StructureCatalog> catalogue;
    std::unique_ptr<ModelAssembler> assembler;
    PartStateHistory history{engine.scene, engine.loop};
    MemorySettingsStore store;
    UserSettingsModel settings{store};
    TestSelection selection;
    TestController controller{selection};
};

} // namespace soma
