/*
 * Part requests are answered from the cheapest source that has the part: the scene tree, then the
 * prefab cache, then a package load. PartItemLoader makes that choice and hands what is missing to
 * PrefabLoader. Both keep a map of running loads, so that callers asking for the same name wait on
 * one task, and both write the finished prefab to the shared cache. PartRegistry and ModelScene
 * look after the parts already placed, and switch them on or off from a snapshot of names.
 */
#include "content/model/model_scene.h"

namespace soma {

SceneObject* PartRegistry::Find(std::string_view name) const {
    const auto found = parts.find(name);
    return found != parts.end() ? found->second.Get() : nullptr;
}

void PartRegistry::Register(std::string name, SceneObject* part) {
    if (!name.empty() && part)
        parts.insert_or_assign(std::move(name), Handle<SceneObject>(part));
}

std::vector<std::string> PartRegistry::Names() const {
    std::vector<std::string> names;
    // The names come from the map alone, so a name listed here can still give null from Find.
    for (const auto& [name, part] : parts)
        names.push_back(name);
    return names;
}

void ModelScene::ApplyVisibleSet(const PartSetSnapshot& snapshot) {
    // Names returns a copy, so the registry may change while parts are switched.
    for (const std::string& name : parts.Names())
        if (SceneObject* part = parts.Find(name)) {
            const bool wanted = snapshot.visibleNames.contains(name);
            if (part->IsActiveSelf() != wanted)
                part->SetActive(wanted);
        }
    visibleSet = snapshot;
}

std::vector<SceneObject*> ModelScene::ChildObjects() const {
    SceneObject* model = root.Get();
    return model ? model->Children() : std::vector<SceneObject*>();
}

bool PrefabCache::Contains(std::string_view key) const {
    const std::scoped_lock lock(mutex);
    return prefabs.find(key) != prefabs.end();
}

PrefabPointer PrefabCache::Get(std::string_view key) const {
    const std::scoped_lock lock(mutex);
    const auto found = prefabs.find(key);
    return found != prefabs.end() ? found->second : nullptr;
}

void PrefabCache::Set(std::string key, PrefabPointer prefab) {
    const std::scoped_lock lock(mutex);
    prefabs.insert_or_assign(std::move(key), std::move(prefab));
}

void PrefabCache::Remove(std::string_view key) {
    PrefabPointer released;
    {
        // The lock's scope ends before the released prefab is destroyed, so whatever its
        // destruction runs does not run under the mutex.
        const std::scoped_lock lock(mutex);
        if (const auto found = prefabs.find(key); found != prefabs.end()) {
            released = std::move(found->second);
            prefabs.erase(found);
        }
    }
}

std::map<std::string, PrefabPointer, std::less<>> PrefabCache::Snapshot() const {
    const std::scoped_lock lock(mutex);
    return prefabs;
}

Task<PrefabPointer> PrefabLoader::LoadPrefabAsync(std::string key, CancellationToken token) {
    if (PrefabPointer cached = cache.Get(key))
        return CompletedTask(std::move(cached));
    if (const auto found = loading.find(key); found != loading.end())
        return found->second;
    // A load that ends at once has already run its own erase, so an entry added afterwards would
    // stay in the map for good.
    Task<PrefabPointer> load = LoadCoreAsync(key, token);
    // A load that ended at once is not remembered as running.
    if (!load.IsDone())
        loading.emplace(key, load);
    return load;
}

Task<PrefabPointer> PrefabLoader::LoadCoreAsync(std::string key, CancellationToken token) {
    std::exception_ptr failure;
    PrefabPointer prefab;
    try {
        prefab = co_await WithCancellation(packages.LoadAsync<Prefab>(key), token);
        if (!cache.Contains(key))
            cache.Set(key, prefab);
    } catch (...) {
        // The failure is held until the entry is erased, so a later call for the key starts afresh
        // instead of joining a failed load.
        failure = std::current_exception();
    }
    loading.erase(key);
    if (failure)
        std::rethrow_exception(failure);
    co_return prefab;
}

SceneObject* PartItemLoader::FindDeepChild(const SceneObject& root, std::string_view name) {
    for (SceneObject* child : root.Children()) {
        if (child->Name() == name)
            return child;
        if (SceneObject* found = FindDeepChild(*child, name))
            return found;
    }
    return nullptr;
}

Task<LoadedItem> PartItemLoader::LoadItemAsync(std::string name, CancellationToken token) {
    if (const SceneObject* root = scene.Root())
        if (SceneObject* part = FindDeepChild(*root, name))
            co_return LoadedItem{LoadedItem::Kind::InScene, part, nullptr};
    if (PrefabPointer cached = cache.Get(name))
        co_return LoadedItem{LoadedItem::Kind::Cached, {}, std::move(cached)};

    auto found = loading.find(name);
    if (found == loading.end())
        found = loading.emplace(name, loader.LoadPrefabAsync(name, token)).first;
    // The task is copied out because another waiter may erase the entry during the wait.
    const Task<PrefabPointer> load = found->second;
    std::exception_ptr failure;
    PrefabPointer prefab;
    try {
        prefab = co_await load;
    } catch (...) {
        failure = std::current_exception();
    }
    // Each waiter gets here, and the first one erases the entry. The comparison keeps a later one
    // from erasing a newer load of the same name.
    if (const auto running = loading.find(name); running != loading.end() && running->second == load)
        loading.erase(running);
    if (failure)
        std::rethrow_exception(failure);
    cache.Set(name, prefab);
    co_return LoadedItem{LoadedItem::Kind::Loaded, {}, std::move(prefab)};
}

} // namespace soma
