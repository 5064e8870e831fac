#include "model/tools/material_layers.h"
#include "tests/engine/engine_fixture.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

struct Layers : EngineFixture {
    // A model of that many parts, each with a renderer of one material.
    std::vector<SceneObject*> Model(int parts) {
        std::vector<SceneObject*> model;
        for (int part = 0; part < parts; ++part) {
            SceneObject& object = engine.scene.Create(fmt::format("part {}", part));
            object.AddComponent<MeshRenderer>(mesh, Materials{own});
            model.push_back(&object);
        }
        return model;
    }
    static MeshRenderer& RendererOf(SceneObject* part) { return *part->GetComponent<MeshRenderer>(); }

    std::shared_ptr<const Mesh> mesh =
        std::make_shared<Mesh>(std::vector<Vertex>(3), std::vector<MeshLevel>{{{0, 1, 2}}});
    std::shared_ptr<Material> own = std::make_shared<Material>("own", kWhite);
    std::shared_ptr<Material> dim = std::make_shared<Material>("dim", Color{0.5f, 0.5f, 0.5f, 0.2f});
    MaterialLayers layers;
};

TEST_F(Layers, ModelsThatComeAndGoLeaveNoMoreBehindThanTheModelOfTheMoment) {
    const MaterialEdit dimmed = [&](const Materials&) { return Materials{dim}; };
    for (int model = 0; model < 20; ++model) {
        const std::vector<SceneObject*> parts = Model(50);
        for (SceneObject* part : parts)
            layers.Set(RendererOf(part), MaterialLayer::Highlight, dimmed);
        EXPECT_EQ(RendererOf(parts.back()).GetMaterials(), Materials{dim});
        // Half the parts keep their layer as the model goes, the way a tool that is not told of the change would.
        for (SceneObject* part : parts | std::views::drop(25))
            layers.Remove(RendererOf(part), MaterialLayer::Highlight);
        EXPECT_EQ(RendererOf(parts.back()).GetMaterials(), Materials{own});
        EXPECT_EQ(RendererOf(parts.front()).GetMaterials(), Materials{dim});
        for (SceneObject* part : parts)
            part->Destroy();
        RunFrames(1);
    }
    // At most twice the parts of one model, of the 500 left behind.
    EXPECT_LE(layers.KeptCount(), 100u);
}

} // namespace
} // namespace soma
