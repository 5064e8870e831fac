#pragma once

#include "engine/io/resources.h"
#include "engine/scene/scene_object.h"
#include "services/records/current_model_key.h"
#include "services/vocabulary/structure_record.h"
#include "ui/navigation.h"

namespace soma {

// Opens the model of its own that a structure has, such as the detail model of the heart, in place of the current
// one, and remembers the key to return to.
class IPartContentOpener {
public:
    virtual ~IPartContentOpener() = default;

    virtual const std::optional<std::string>& ReturnKey() const = 0;
    virtual bool HasContent(const SceneObject& part) const = 0;
    virtual Task<> OpenContentAsync(Handle<SceneObject> part) = 0;
    virtual void ClearReturnKey() = 0;
};

class PartContentOpener final : public Object, public IPartContentOpener {
public:
    PartContentOpener(const IStructureCatalog& catalogue, INavigationService& navigation, ICurrentModelKey& currentKey,
                      const Resources& resources);

    const std::optional<std::string>& ReturnKey() const override { return returnKey; }
    bool HasContent(const SceneObject& part) const override;
    Task<> OpenContentAsync(Handle<SceneObject> part) override;
    void ClearReturnKey() override { returnKey.reset(); }

    // The model key of the structure: by its name, by its kind of structure, or by the model its record names.
    std::optional<std::string> ResolveModelKey(const StructureRecord* record) const;
    // "muscle" for any depth of muscle, "artery", "vein", or nothing.
    static std::optional<std::string_view> CategoryKey(std::string_view categories);
    static std::string StripSideSuffix(std::string_view text);

private:
    const StructureRecord* RecordOf(const SceneObject& part) const;
    std::optional<std::string> OtherModelKey(const SceneObject& part) const;
    std::optional<std::string> TryAlias(std::string_view text) const;

    const IStructureCatalog& catalogue;
    INavigationService& navigation;
    ICurrentModelKey& currentKey;
    OrderedMap<std::string, std::string, IgnoreCase> aliases;
    OrderedSet<std::string, IgnoreCase> knownKeys;
    std::optional<std::string> returnKey;
};

} // namespace soma
