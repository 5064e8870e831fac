// The components that put something in the picture.
#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/scene.h"

namespace soma {

class Renderer : public Component {
public:
    Bounds WorldBounds() const { return LocalBounds().Transformed(Owner().LocalToWorld()); }

    // Of two transparent things, the one with the higher order is drawn later, however far away it is.
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order) { Change(sortingOrder, order); }

protected:
    virtual Bounds LocalBounds() const = 0;

    // Assigns, and has the scene drawn again if that changed anything.
    template <class T>
    void Change(T& field, T value) {
        if (std::exchange(field, value) != value && IsActiveAndEnabled())
            OnMoved();
    }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnMoved() override;

    int sortingOrder = 0;
};

// Draws its mesh once with each material, the later ones on top. A null material draws nothing.
class MeshRenderer final : public Renderer {
public:
    MeshRenderer(std::shared_ptr<const Mesh> mesh, Materials materials)
        : mesh(std::move(mesh)), materials(std::move(materials)) {}

    const Mesh& GetMesh() const { return *mesh; }
    const Materials& GetMaterials() const { return materials; }
    void SetMaterials(Materials value) { Change(materials, std::move(value)); }

    // Stands in for the colour of the first material, on this renderer alone.
    const std::optional<Color>& ColorOverride() const { return colorOverride; }
    void SetColorOverride(std::optional<Color> color) { Change(colorOverride, color); }

private:
    Bounds LocalBounds() const override { return mesh->LocalBounds(); }
    std::shared_ptr<Component> Clone() const override { return std::make_shared<MeshRenderer>(*this); }

    std::shared_ptr<const Mesh> mesh;
    Materials materials;
    std::optional<Color> colorOverride;
};

struct FlatVertex {
    Vec3 position;
    // From the top left of the texture.
    Vec2 uv{};
};

// Something unlit, transparent and two-sided, whose few triangles are made anew for each picture.
class FlatRenderer : public Renderer {
public:
    Color GetColor() const { return color; }
    void SetColor(Color value) { Change(color, value); }

    // In world space. They must not overlap, or a colour with alpha would show it.
    virtual std::vector<FlatVertex> Triangles(Vec3 eye) const = 0;
    virtual const Texture* GetTexture() const { return nullptr; }

private:
    Color color = kWhite;
};

// A straight line between two points of its object's space, with round caps, that always faces the camera.
class LineRenderer final : public FlatRenderer {
public:
    void SetEnds(Vec3 from, Vec3 to) { Change(ends, {from, to}); }
    // In metres, whatever the object's scale.
    void SetWidth(float value) { Change(width, value); }

    std::vector<FlatVertex> Triangles(Vec3 eye) const override;

private:
    Bounds LocalBounds() const override;
    std::shared_ptr<Component> Clone() const override { return std::make_shared<LineRenderer>(*this); }

    std::array<Vec3, 2> ends{};
    float width = 0.01f;
};

// A picture in its object's XY plane, the right way round when seen along +Z.
class SpriteRenderer : public FlatRenderer {
public:
    // The pivot is the point of the picture that lies at the object's origin, in shares from its bottom left.
    void SetSprite(std::shared_ptr<const Texture> value, float pixelsPerUnit, Vec2 pivot = Vec2(0.5f));
    // In the object's own units.
    Vec2 Size() const { return area.Size(); }

    std::vector<FlatVertex> Triangles(Vec3 eye) const override;
    const Texture* GetTexture() const override { return texture.get(); }

private:
    Bounds LocalBounds() const override { return {{area.Min(), 0}, {area.Max(), 0}}; }
    std::shared_ptr<Component> Clone() const override { return std::make_shared<SpriteRenderer>(*this); }

    std::shared_ptr<const Texture> texture;
    Rect area;
};

struct WorldTextStyle {
    // In the object's own units. Lines wrap at the width.
    float fontSize = 12;
    float width = 200;
    bool bold = false;
};

// Plain text that hangs to the right of its object's origin and down from it. Size tells the room it takes.
class WorldText final : public SpriteRenderer {
public:
    void SetText(const std::string& text, WorldTextStyle style);

private:
    std::shared_ptr<Component> Clone() const override { return std::make_shared<WorldText>(*this); }
};

} // namespace soma
