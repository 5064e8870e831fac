// The loading of the body model as the program binds it, for tests of the whole viewer over a small model of their own,
// with a content opener for the parts that lead to no other model.
#pragma once

#include "content/model/model_loader.h"
#include "content/model/part_content_opener.h"
#include "engine/core/container.h"
#include "model/model_installer.h"

namespace soma {

// The detail models that parts open are the concern of the screens.
struct NoLinkedModels final : IPartContentOpener {
    const std::optional<std::string>& ReturnKey() const override { return none; }
    bool HasContent(const SceneObject&) const override { return false; }
    Task<> OpenContentAsync(Handle<SceneObject>) override { return CompletedTask(); }
    void ClearReturnKey() override {}
    std::optional<std::string> none;
};

// From the current model's key to the loader; the labels, the relations and the catalogue are the test's.
inline void BindModelLoading(Container& services) {
    services.Bind<CurrentModelKey>().As<ICurrentModelKey>();
    services.Bind<ModelScene>().As<IModelScene>();
    services.Bind<PrefabCache>().As<IPrefabCache>();
    services.Bind<PrefabLoader>().As<IPrefabLoader>();
    services.Bind<PartItemLoader>().As<IPartItemLoader>();
    services.Bind<ModelKeyExpander>().As<IModelKeyExpander>();
    services.Bind<ModelAssembler>().As<IModelAssembler>();
    services.Bind<ModelPruner>().As<IModelPruner>();
    services.Bind<PartStateHistory>().As<IPartStateHistory>();
    services.Bind<LabelledAssetLoader>().As<ILabelledAssetLoader>();
    services.Bind<ModelLoader>().As<IModelLoader>();
}

} // namespace soma
