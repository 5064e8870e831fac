// The body model in the scene: its root, its parts by name, and the prefabs of parts that are not in the scene.
#pragma once

#include "engine/packages/packages.h"
#include "services/records/part_state.h"

#include <mutex>

namespace soma {

using PrefabPointer = Packages::Asset<Prefab>;

// The parts of the model by name (exact). Main thread only.
class IPartRegistry {
public:
    virtual ~IPartRegistry() = default;

    virtual SceneObject* Find(std::string_view name) const = 0;
    // Ignores an empty name or a missing object; a later registration replaces an earlier one.
    virtual void Register(std::string name, SceneObject* part) = 0;
    virtual void Clear() = 0;
    virtual std::vector<std::string> Names() const = 0;
};

class PartRegistry final : public IPartRegistry {
public:
    SceneObject* Find(std::string_view name) const override;
    void Register(std::string name, SceneObject* part) override;
    void Clear() override { parts.clear(); }
    std::vector<std::string> Names() const override;

private:
    std::map<std::string, Handle<SceneObject>, std::less<>> parts;
};

class IModelScene {
public:
    virtual ~IModelScene() = default;

    // The copy kept by the latest ApplyVisibleSet.
    virtual const std::optional<PartSetSnapshot>& VisibleSet() const = 0;
    virtual SceneObject* Root() const = 0;
    virtual IPartRegistry& Parts() = 0;
    // Shows the registered parts that the snapshot names as visible and hides the others.
    virtual void ApplyVisibleSet(const PartSetSnapshot& snapshot) = 0;
    virtual void SetRoot(SceneObject* root) = 0;
    // The root's direct children, as they are now.
    virtual std::vector<SceneObject*> ChildObjects() const = 0;
};

class ModelScene final : public IModelScene {
public:
    const std::optional<PartSetSnapshot>& VisibleSet() const override { return visibleSet; }
    SceneObject* Root() const override { return root.Get(); }
    IPartRegistry& Parts() override { return parts; }
    void ApplyVisibleSet(const PartSetSnapshot& snapshot) override;
    void SetRoot(SceneObject* value) override { root = value; }
    std::vector<SceneObject*> ChildObjects() const override;

private:
    Handle<SceneObject> root;
    std::optional<PartSetSnapshot> visibleSet;
    PartRegistry parts;
};

// Prefabs of parts by content key. Any thread.
class IPrefabCache {
public:
    virtual ~IPrefabCache() = default;

    virtual bool Contains(std::string_view key) const = 0;
    virtual PrefabPointer Get(std::string_view key) const = 0;
    virtual void Set(std::string key, PrefabPointer prefab) = 0;
    // Drops the cache's hold on the prefab.
    virtual void Remove(std::string_view key) = 0;
    virtual std::map<std::string, PrefabPointer, std::less<>> Snapshot() const = 0;
};

class PrefabCache final : public IPrefabCache {
public:
    bool Contains(std::string_view key) const override;
    PrefabPointer Get(std::string_view key) const override;
    void Set(std::string key, PrefabPointer prefab) override;
    void Remove(std::string_view key) override;
    std::map<std::string, PrefabPointer, std::less<>> Snapshot() const override;

private:
    mutable std::mutex mutex;
    std::map<std::string, PrefabPointer, std::less<>> prefabs;
};

// Hands out the prefab of a content key, sharing a load that is under way and keeping what it loaded in the cache.
class IPrefabLoader {
public:
    virtual ~IPrefabLoader() = default;

    // Throws UnknownKeyError for a key without a prefab, and PackageError for a load that failed.
    virtual Task<PrefabPointer> LoadPrefabAsync(std::string key, CancellationToken token) = 0;
};

class PrefabLoader final : public Object, public IPrefabLoader {
public:
    PrefabLoader(IPrefabCache& cache, Packages& packages) : cache(cache), packages(packages) {}

    Task<PrefabPointer> LoadPrefabAsync(std::string key, CancellationToken token) override;

private:
    Task<PrefabPointer> LoadCoreAsync(std::string key, CancellationToken token);

    IPrefabCache& cache;
    Packages& packages;
    std::map<std::string, Task<PrefabPointer>, std::less<>> loading;
};

// A part to show: one already in the model (shown again, not copied), or a prefab to copy into it.
struct LoadedItem {
    enum class Kind { InScene, Cached, Loaded };

    Kind kind = Kind::InScene;
    Handle<SceneObject> part;
    PrefabPointer prefab;
};

class IPartItemLoader {
public:
    virtual ~IPartItemLoader() = default;

    virtual Task<LoadedItem> LoadItemAsync(std::string name, CancellationToken token) = 0;
};

// The part itself when it lies anywhere under the model root, else its cached prefab, else one loaded once however
// many ask at a time.
class PartItemLoader final : public Object, public IPartItemLoader {
public:
    PartItemLoader(IPrefabCache& cache, IPrefabLoader& loader, IModelScene& scene)
        : cache(cache), loader(loader), scene(scene) {}

    Task<LoadedItem> LoadItemAsync(std::string name, CancellationToken token) override;

    // Depth first, a parent before its subtree.
    static SceneObject* FindDeepChild(const SceneObject& root, std::string_view name);

private:
    IPrefabCache& cache;
    IPrefabLoader& loader;
    IModelScene& scene;
    std::map<std::string, Task<PrefabPointer>, std::less<>> loading;
};

} // namespace soma
