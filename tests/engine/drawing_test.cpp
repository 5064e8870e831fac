#include "engine/core/random.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/ball.h"
#include "tests/support/geometry_matchers.h"

namespace soma {
namespace {

constexpr Color kRed{1, 0, 0};
constexpr Color kGreen{0, 1, 0};
constexpr Color kBlue{0, 0, 1};

std::shared_ptr<Material> Flat(Color color) {
    return std::make_shared<Material>("flat", color, color.a < 1 ? Blending::Transparent : Blending::Opaque,
                                      Shading::Flat);
}

// From a package: a red ball before a larger green one, and a blue one to their right and above.
struct Drawing : EngineFixture {
    Drawing() {
        const PackageWriter::Part parts[] = {{{"near", Ball({0, 0, -0.5f}, 0.15f), kRed}, {"all"}},
                                             {{"far", Ball({0, 0, 0.2f}, 0.45f), kGreen}, {"all"}},
                                             {{"aside", Ball(kAside, 0.15f), kBlue}, {"all"}}};
        writer.AddModel("balls.glb", parts);
        writer.WriteCatalogue();
        for (const auto& prefab : Await(engine.packages.LoadAllAsync<Prefab>("all")))
            engine.scene.Clone(prefab->Pattern());
        camera.Owner().SetPosition({0, 0, -2});
    }

    MeshRenderer& Part(std::string_view name) { return *engine.scene.Find(name)->GetComponent<MeshRenderer>(); }

    // Each ball in a flat colour of its own, and the picture come to rest.
    void DrawFlatAtRest() {
        for (const auto& [name, color] : {std::pair{"near", kRed}, {"far", kGreen}, {"aside", kBlue}})
            Part(name).SetMaterials({Flat(color)});
        RunFor(1s);
    }

    Vec3 ColorAt(Vec2 screen) {
        RunFrames();
        const Image picture = engine.compositor.Screenshot();
        const Pixel pixel = picture.At(static_cast<int>(screen.x), picture.height - 1 - static_cast<int>(screen.y));
        return {pixel.r, pixel.g, pixel.b};
    }

    std::string HitAt(Vec2 screen, Triggers triggers = Triggers::Hit) {
        const auto hit = engine.physics.Raycast(camera.ScreenPointToRay(screen), triggers);
        return hit ? hit->collider->Owner().Name() : "";
    }

    void Save(std::string_view name) {
        RunFor(0.2s);
        files::Replace(SourceFolder() / "build/screens" / name, EncodePng(engine.compositor.Screenshot()));
    }

    static constexpr Vec3 kAside{0.9f, 0.6f, 0};
    static constexpr Vec2 kMiddle{200, 150};
    Camera& camera = engine.scene.Create("camera").AddComponent<Camera>();
};

TEST_F(Drawing, RaysHitWhatThePictureShowsInAnyViewport) {
    const Vec3 aside = camera.WorldToScreenPoint(kAside);
    EXPECT_THAT(aside, IsNear({316.9f, 227.9f, 2}, 0.1f));
    EXPECT_THAT(camera.ScreenToWorldPoint(aside), IsNear(kAside));

    for (const Rect viewport : {Rect{0, 0, 1, 1}, Rect{0.5f, 0.4f, 0.5f, 0.6f}}) {
        camera.SetViewportRect(viewport);
        RunFrames();
        const Image picture = engine.compositor.Screenshot();
        std::map<std::string, int> agreed;
        int disagreed = 0;
        for (int y = 0; y < 300; y += 3) {
            for (int x = 0; x < 400; x += 3) {
                const Pixel pixel = picture.At(x, 299 - y);
                const std::string shown = pixel.r > pixel.g   ? "near"
                                          : pixel.g > pixel.b ? "far"
                                          : pixel.b > pixel.r ? "aside"
                                                              : "";
                const Vec2 point = Vec2(x, y) + 0.5f;
                ++(shown == (camera.PixelRect().Contains(point) ? HitAt(point) : "") ? agreed[shown] : disagreed);
            }
        }
        // Levels of detail may differ by a pixel along an outline.
        EXPECT_LT(disagreed, 25);
        for (const char* name : {"near", "far", "aside"})
            EXPECT_GT(agreed[name], 30) << name;
    }
    EXPECT_THAT(engine.physics.Raycast({{0, 0, -2}, kForward})->point, IsNear({0, 0, -0.65f}, 1e-3f));
}

// A shape reads its mesh's own vertices and triangles, so it must keep the mesh when nothing else does.
TEST_F(Drawing, AShapeKeepsTheMeshItsRaysRead) {
    std::shared_ptr<const Mesh> mesh = Ball({0, 0, 0}, 0.1f);
    const std::weak_ptr<const Mesh> watched = mesh;
    SceneObject& ball = engine.scene.Create("ball");
    ball.AddComponent<MeshCollider>(std::make_shared<CollisionShape>(std::exchange(mesh, {})));
    ball.SetPosition({0, 3, -1});
    EXPECT_FALSE(watched.expired());
    EXPECT_NEAR(engine.physics.Raycast({{0, 3, -2}, kForward})->distance, 0.9f, 1e-3f);
    ball.Destroy();
    engine.loop.RunFrame();
    EXPECT_TRUE(watched.expired());
}

TEST_F(Drawing, CollidersFollowTheirObjectsAtOnce) {
    EXPECT_EQ(engine.physics.RaycastAll(camera.ScreenPointToRay(kMiddle)).size(), 2u);
    SceneObject& pin = engine.scene.Create("pin");
    pin.AddComponent<SphereCollider>(Vec3(0), 1.0f).isTrigger = true;
    pin.SetLocalScale(Vec3(0.1f));
    pin.SetPosition({0, 0, -1});
    EXPECT_NEAR(engine.physics.Raycast(camera.ScreenPointToRay(kMiddle))->distance, 0.9f, 1e-4f);
    EXPECT_EQ(HitAt(kMiddle, Triggers::Ignore), "near");
    pin.SetActive(false);
    Part("near").Owner().SetPosition({5, 0, 0});
    EXPECT_EQ(HitAt(kMiddle), "far");
    Part("far").Owner().GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(HitAt(kMiddle), "");
}

// The first hit stops at the boxes entered beyond the nearest hit so far, and finds what the list of every hit puts
// first: among turned, stretched balls whose boxes are entered well before their surfaces, with triggers, and with two
// balls in the same place, of which the one placed first wins as it does in the list.
TEST_F(Drawing, TheFirstHitIsTheFirstOfAllHits) {
    Random random;
    random.Seed(3);
    const std::shared_ptr<const CollisionShape> shape = std::make_shared<CollisionShape>(Ball({0, 0, 0}, 0.5f));
    for (int index = 0; index < 60; ++index) {
        SceneObject& object = engine.scene.Create(fmt::format("ball {}", index));
        const Vec3 place = Vec3{random.Value(), random.Value(), random.Value()} * 2.0f - 1.0f;
        const Vec3 stretch{0.05f + random.Value(), 0.05f + 0.1f * random.Value(), 0.05f + random.Value()};
        if (index % 3 == 0)
            object.AddComponent<SphereCollider>(Vec3(0), 0.5f).isTrigger = index % 2 == 0;
        else
            object.AddComponent<MeshCollider>(shape);
        object.SetPose(place, glm::angleAxis(6.3f * random.Value(), Normalized(place + 0.1f)));
        object.SetLocalScale(stretch);
    }
    int hits = 0;
    for (int ray = 0; ray < 400; ++ray) {
        const Vec3 origin = Vec3{random.Value(), random.Value(), random.Value()} * 6.0f - 3.0f;
        const Vec3 toward = Vec3{random.Value(), random.Value(), random.Value()} - 0.5f;
        const Ray cast{origin, Normalized(toward - origin)};
        for (const Triggers triggers : {Triggers::Hit, Triggers::Ignore}) {
            const std::vector<RayHit> all = engine.physics.RaycastAll(cast, triggers);
            const std::optional<RayHit> first = engine.physics.Raycast(cast, triggers);
            ASSERT_EQ(first.has_value(), !all.empty()) << ray;
            if (!first)
                continue;
            ++hits;
            EXPECT_EQ(first->collider, all.front().collider) << ray;
            EXPECT_EQ(first->distance, all.front().distance) << ray;
        }
    }
    EXPECT_GT(hits, 200);
    // Twins aside from the rest.
    for (const char* name : {"twin", "twin again"}) {
        SceneObject& twin = engine.scene.Create(name);
        twin.AddComponent<MeshCollider>(shape);
        twin.SetPosition({5, 5, 5});
    }
    const Ray atTwins{{5, 5, 0}, kForward};
    const std::vector<RayHit> all = engine.physics.RaycastAll(atTwins);
    ASSERT_EQ(all.size(), 2u);
    ASSERT_EQ(all[0].distance, all[1].distance);
    EXPECT_EQ(engine.physics.Raycast(atTwins)->collider, all.front().collider);
}

TEST_F(Drawing, TransparencyExtraPassesAndOverridesBlendInOrder) {
    Part("near").SetMaterials({Flat(kRed.WithAlpha(0.5f))});
    Part("far").SetMaterials({Flat(kGreen.WithAlpha(0.5f))});
    EXPECT_THAT(ColorAt(kMiddle), IsNear({128, 64, 0}, 2));

    const auto top = Flat(kBlue.WithAlpha(0.25f));
    Part("near").SetMaterials({Flat(kRed), top});
    EXPECT_THAT(ColorAt(kMiddle), IsNear({191, 0, 64}, 2));
    Part("near").SetColorOverride(kGreen);
    EXPECT_THAT(ColorAt(kMiddle), IsNear({0, 191, 64}, 2));
    top->SetColor(kRed.WithAlpha(0.25f));
    EXPECT_THAT(ColorAt(kMiddle), IsNear({64, 191, 0}, 2));
}

// Readying the driver draws into the scene's own picture; the next frame shows the scene as it was, however its passes
// are drawn, and so does the still picture with smooth edges after a moving one, which is copied into the scene's own.
TEST_F(Drawing, ReadyingTheDriverLeavesThePictureAsItWas) {
    Part("far").SetMaterials({Flat(kGreen), Flat(kBlue.WithAlpha(0.25f))});
    Part("near").SetMaterials({Flat(kRed.WithAlpha(0.5f))});
    RunFor(1s);
    const Image rested = engine.compositor.Screenshot();
    engine.compositor.Prepare();
    camera.SetInMotion(true);
    engine.loop.RunFrame();
    ASSERT_LT(engine.compositor.Statistics().scale, 1);
    camera.SetInMotion(false);
    RunFor(1s);
    EXPECT_EQ(engine.compositor.Screenshot().pixels, rested.pixels);

    // A single jump, drawn whole.
    camera.Owner().SetPosition({0.001f, 0, -2});
    RunFrames();
    const Image before = engine.compositor.Screenshot();
    for (int time = 0; time < 2; ++time) {
        engine.compositor.Prepare();
        engine.loop.RunFrame();
        EXPECT_EQ(engine.compositor.Screenshot().pixels, before.pixels) << time;
    }
}

// One mesh drawn by several renderers, and by several materials of one, each in its own colours: the passes of a
// picture that share a mesh on the card do not share what they are drawn with.
TEST_F(Drawing, PassesThatShareAMeshKeepTheirOwnColours) {
    const auto ball = Ball({0, 0, 0}, 0.1f);
    const std::array places{Vec3(-0.3f, 0, 0), Vec3(0, 0, 0), Vec3(0.3f, 0, 0)};
    const std::array colors{kRed, kGreen, kBlue};
    for (std::size_t index = 0; index < places.size(); ++index) {
        SceneObject& object = engine.scene.Create(fmt::format("shared {}", index));
        object.AddComponent<MeshRenderer>(ball, Materials{Flat(colors[index])});
        object.SetPosition(places[index] + Vec3(0, 0, -1));
    }
    for (const char* name : {"near", "far", "aside"})
        Part(name).Owner().SetActive(false);
    for (std::size_t index = 0; index < places.size(); ++index) {
        const Vec3 expected = Vec3(colors[index].r, colors[index].g, colors[index].b) * 255.0f;
        EXPECT_EQ(ColorAt(Vec2(camera.WorldToScreenPoint(places[index] + Vec3(0, 0, -1.1f)))), expected) << index;
    }
    // The middle one with a coat of another colour over it, and one of its own material below that.
    auto& middle = *engine.scene.Find("shared 1")->GetComponent<MeshRenderer>();
    middle.SetMaterials({Flat(kBlue), Flat(kRed.WithAlpha(0.5f))});
    EXPECT_THAT(ColorAt(Vec2(camera.WorldToScreenPoint({0, 0, -1.1f}))), IsNear({128, 0, 128}, 2));
    EXPECT_EQ(ColorAt(Vec2(camera.WorldToScreenPoint({0.3f, 0, -1.1f}))), Vec3(0, 0, 255));
}

TEST_F(Drawing, SurfacesHalfAMillimetreApartDoNotFightNearOrFar) {
    Part("near").SetMaterials({Flat(kRed)});
    // The same surface just behind the first, and drawn after it.
    SceneObject& twin = engine.scene.Clone(Part("near").Owner());
    twin.SetPosition({0, 0, 0.0005f});
    twin.GetComponent<MeshRenderer>()->SetMaterials({Flat(kBlue)});
    for (const float distance : {0.02f, 10.0f}) {
        camera.Owner().SetPosition({0, 0, -0.65f - distance});
        for (const Vec2 offset : {Vec2(0, 0), {1, 1}, {-2, 0}, {0, -2}})
            EXPECT_EQ(ColorAt(kMiddle + offset), Vec3(255, 0, 0)) << distance;
    }
}

TEST_F(Drawing, WorkFollowsWhatChangedAndWhatIsSeen) {
    const DrawStatistics& statistics = engine.compositor.Statistics();
    const auto countShades = [&] {
        std::set<int> shades;
        for (const Pixel& pixel : engine.compositor.Screenshot().pixels)
            shades.insert(pixel.b);
        return shades.size();
    };
    for (const char* name : {"near", "far", "aside"})
        Part(name).SetMaterials({Flat(kBlue)});
    RunFrames();
    EXPECT_EQ(countShades(), 2u);
    const DrawStatistics before = statistics;
    RunFor(2s);
    EXPECT_GT(countShades(), 2u);
    EXPECT_EQ(statistics.scenesDrawn, before.scenesDrawn + 1);
    EXPECT_EQ(statistics.windowsDrawn, before.windowsDrawn + 1);

    camera.Owner().SetPosition({0, 0, -10});
    RunFrames();
    EXPECT_LT(statistics.triangles, before.triangles);
    camera.Owner().LookAt({0, 0, -20});
    RunFrames();
    EXPECT_EQ(statistics.triangles, 0u);
}

// While the camera moves frame after frame, the scene is drawn at a smaller size and so at coarser levels, with the
// same colours where they were; a single jump, a change with the camera standing and the rest after a move are drawn at
// the window's own size.
TEST_F(Drawing, AMovingCameraGivesASmallerCoarserPictureAndRestTheWholeOne) {
    const DrawStatistics& statistics = engine.compositor.Statistics();
    DrawFlatAtRest();
    ASSERT_EQ(statistics.scale, 1);
    const std::size_t still = statistics.triangles;

    camera.Owner().SetPosition({0.001f, 0, -2});
    RunFrames();
    EXPECT_EQ(statistics.scale, 1) << "a single jump is drawn whole";
    std::size_t moving = still;
    for (const float x : {0.002f, 0.003f}) {
        camera.Owner().SetPosition({x, 0, -2});
        EXPECT_EQ(ColorAt(kMiddle), Vec3(255, 0, 0));
        EXPECT_LT(statistics.scale, 1);
        EXPECT_LT(statistics.triangles, still);
        moving = std::min(moving, statistics.triangles);
    }
    EXPECT_EQ(ColorAt(Vec2(camera.WorldToScreenPoint(kAside))), Vec3(0, 0, 255))
        << "the smaller picture fills the window";

    Part("near").SetColorOverride(kBlue);
    EXPECT_EQ(ColorAt(kMiddle), Vec3(0, 0, 255));
    EXPECT_EQ(statistics.scale, 1) << "only the camera's moves make the picture smaller";
    // From a few millimetres aside, a few triangles at the outline turn the other way.
    EXPECT_NEAR(static_cast<double>(statistics.triangles), static_cast<double>(still), still * 0.02);
    EXPECT_GT(statistics.triangles, moving) << "at the finest level";

    camera.Owner().SetPosition({0, 0, -2});
    RunFrames();
    const std::uint64_t scenes = statistics.scenesDrawn;
    RunFor(1s);
    EXPECT_EQ(statistics.scenesDrawn, scenes + 1) << "once at rest, with smooth edges";
    EXPECT_EQ(statistics.scale, 1);
    EXPECT_EQ(statistics.triangles, still);
}

// A camera on its way is drawn small from the first picture of its flight, though the change that starts the flight
// moves nothing yet, as a lesson's cue selects a structure and starts the camera towards it; the picture at rest is
// whole, whatever the camera says of itself.
TEST_F(Drawing, ACameraOnItsWayIsDrawnSmallFromItsFirstPicture) {
    const DrawStatistics& statistics = engine.compositor.Statistics();
    DrawFlatAtRest();
    ASSERT_EQ(statistics.scale, 1);

    camera.SetInMotion(true);
    Part("near").SetColorOverride(kBlue);
    EXPECT_EQ(ColorAt(kMiddle), Vec3(0, 0, 255));
    EXPECT_LT(statistics.scale, 1);
    const std::uint64_t scenes = statistics.scenesDrawn;
    RunFor(1s);
    EXPECT_EQ(statistics.scenesDrawn, scenes + 1) << "once at rest, with smooth edges";
    EXPECT_EQ(statistics.scale, 1);

    camera.SetInMotion(false);
    Part("near").SetColorOverride(kRed);
    EXPECT_EQ(ColorAt(kMiddle), Vec3(255, 0, 0));
    EXPECT_EQ(statistics.scale, 1);
}

// A change with the camera standing is drawn over the picture before it only around what changed, as a tap's
// selection is; the pixels are those of the whole picture drawn again, and a picture after a move is drawn whole.
TEST_F(Drawing, AChangeAtRestIsDrawnOnlyWhereItShowsAsTheWholePictureWouldBe) {
    const DrawStatistics& statistics = engine.compositor.Statistics();
    const glm::ivec2 window = engine.window.PixelSize();
    const auto lit = [](Color color, float alpha = 1) {
        return std::make_shared<Material>("lit", Color{color.r, color.g, color.b, alpha},
                                          alpha < 1 ? Blending::Transparent : Blending::Opaque);
    };
    MeshRenderer& near = Part("near");
    MeshRenderer& aside = Part("aside");
    const auto reset = [&] {
        for (const auto& [part, color] : {std::pair{&near, kRed}, {&Part("far"), kGreen}, {&aside, kBlue}}) {
            part->Owner().SetActive(true);
            part->SetMaterials({lit(color)});
            part->SetColorOverride(std::nullopt);
        }
        RunFrames(2);
    };
    // What the picture shows once the camera has stood elsewhere and come back, which draws it whole.
    const auto whole = [&] {
        camera.Owner().SetPosition({0.3f, 0, -2});
        RunFrames(2);
        camera.Owner().SetPosition({0, 0, -2});
        RunFrames();
        EXPECT_EQ(statistics.redrawn, window);
        return engine.compositor.Screenshot().pixels;
    };
    // A part gone changes the depths that the view spans, and so the whole picture.
    const std::tuple<const char*, bool, std::function<void()>> changes[] = {
        {"a colour aside", true, [&] { aside.SetColorOverride(kRed); }},
        {"a colour before another", true, [&] { near.SetColorOverride(kBlue); }},
        {"a part seen through", true, [&] { near.SetMaterials({lit(kRed, 0.4f)}); }},
        {"two parts apart", true,
         [&] {
             aside.SetMaterials({lit(kGreen)});
             near.SetMaterials({lit(kGreen)});
         }},
        {"a part gone from before another", false, [&] { near.Owner().SetActive(false); }}};
    reset();
    whole();
    const std::size_t all = statistics.triangles;
    for (const auto& [what, partly, change] : changes) {
        SCOPED_TRACE(what);
        reset();
        change();
        RunFrames();
        const glm::ivec2 redrawn = statistics.redrawn;
        const std::size_t triangles = statistics.triangles;
        const std::vector<Pixel> part = engine.compositor.Screenshot().pixels;
        if (partly)
            EXPECT_LT(redrawn.x * redrawn.y, window.x * window.y * 3 / 4);
        EXPECT_TRUE(part == whole());
        if (std::string_view(what) == "a colour aside")
            EXPECT_LT(triangles, all / 2) << "what lies apart from the change is not drawn";
    }
}

// An empty scene, as the viewer has it while its model loads, is the background alone, with no edges to smooth.
TEST_F(Drawing, AnEmptySceneDrawsNoSmoothPicture) {
    const DrawStatistics& statistics = engine.compositor.Statistics();
    for (const char* name : {"near", "far", "aside"})
        engine.scene.Find(name)->Destroy();
    // Objects go at the end of a frame, so the second one draws the empty scene.
    RunFrames(2);
    const std::uint64_t scenes = statistics.scenesDrawn;
    RunFor(1s);
    EXPECT_EQ(statistics.scenesDrawn, scenes);
}

// While the camera moves, a part may stray from its finest level by a pixel of the smaller picture, and one that is
// only seen through by up to 2; at rest, both by a pixel of the whole picture. Of a ball whose levels stray by 0.8 and
// 1.8 pixels of the smaller picture, a moving picture draws the first of those or, seen through, the second, and the
// still one the finest.
TEST_F(Drawing, AMovingPictureStraysFurtherThanAStillOneAndAGhostFurtherStill) {
    for (const char* name : {"near", "far", "aside"})
        Part(name).Owner().SetActive(false);
    const std::shared_ptr<const Mesh> ball = Ball({0, 0, 0}, 0.15f);
    ASSERT_GE(ball->Levels().size(), 3u);
    // A pixel of the smaller picture, drawn at half the size each way, at the front of the ball.
    const float pixel = 2 * camera.PixelSizeAt(1.85f);
    const auto levels = [&](std::initializer_list<std::pair<std::size_t, float>> chosen) {
        std::vector<MeshLevel> kept;
        for (const auto& [level, error] : chosen)
            kept.push_back({ball->Levels()[level].indices, error * pixel});
        return std::make_shared<Mesh>(ball->Vertices(), std::move(kept));
    };
    const DrawStatistics& statistics = engine.compositor.Statistics();
    // The triangles of a moving picture of the ball and then of the still one.
    const auto drawn = [&](std::shared_ptr<const Mesh> mesh, Color color) {
        SceneObject& object = engine.scene.Create("ball");
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>(std::move(mesh), Materials{Flat(color)});
        RunFor(1s);
        camera.SetInMotion(true);
        renderer.SetColorOverride(kBlue.WithAlpha(color.a));
        RunFrames();
        EXPECT_LT(statistics.scale, 1);
        const std::size_t moving = statistics.triangles;
        camera.SetInMotion(false);
        RunFor(1s);
        EXPECT_EQ(statistics.scale, 1);
        object.Destroy();
        RunFrames();
        return std::pair(moving, statistics.triangles);
    };
    const std::initializer_list<std::pair<std::size_t, float>> all{{0, 0}, {1, 0.8f}, {2, 1.8f}};
    for (const auto& [color, movingLevel] : {std::pair{kRed, 1}, {kRed.WithAlpha(0.3f), 2}}) {
        SCOPED_TRACE(color.a);
        const auto [moving, still] = drawn(levels(all), color);
        EXPECT_EQ(moving, drawn(levels({{movingLevel, 0}}), color).first);
        EXPECT_EQ(still, drawn(levels({{0, 0}}), color).second);
        EXPECT_GT(still, moving);
    }
}

// A mesh that the others hide is left out of the pictures after the one that found it hidden, and is back in the first
// picture that would show it.
TEST_F(Drawing, AHiddenMeshIsLeftOutUntilThePictureThatShowsIt) {
    const DrawStatistics& statistics = engine.compositor.Statistics();
    RunFrames();
    const std::size_t seen = statistics.triangles;
    SceneObject& hidden = engine.scene.Create("hidden");
    hidden.AddComponent<MeshRenderer>(Ball({0, 0, 0}, 0.1f), Materials{Flat(kBlue)});
    hidden.SetPosition({0, 0, 1});
    RunFrames();
    const std::size_t withHidden = statistics.triangles;
    EXPECT_GT(withHidden, seen);
    // A frame between the steps, so that they are jumps, which are drawn whole, rather than a move. Which clusters
    // face away moves a little with the camera.
    for (const float z : {-2.001f, -2.002f}) {
        camera.Owner().SetPosition({0, 0, z});
        RunFrames(2);
        EXPECT_LT(statistics.triangles, (seen + withHidden) / 2);
    }

    const Vec3 aside{-0.9f, -0.6f, 1};
    hidden.SetPosition(aside);
    EXPECT_EQ(ColorAt(Vec2(camera.WorldToScreenPoint(aside))), Vec3(0, 0, 255));
    // Drawn again only where it was and where it is.
    EXPECT_LT(statistics.redrawn.x * statistics.redrawn.y, engine.window.PixelSize().x * engine.window.PixelSize().y);
    EXPECT_GT(statistics.triangles, 0u);
}

// A small ball half sunk into the front of the far one, hidden behind the near one until that moves away: most of its
// box lies inside the far ball, but its front shows, and so it must be drawn.
TEST_F(Drawing, AHiddenMeshThatLiesOnASurfaceIsDrawnOnceItWouldShow) {
    SceneObject& sunk = engine.scene.Create("sunk");
    sunk.AddComponent<MeshRenderer>(Ball({0, 0, 0}, 0.1f), Materials{Flat(kBlue)});
    sunk.SetPosition({0, 0, -0.25f});
    RunFrames(2);
    EXPECT_GT(ColorAt(kMiddle).r, 200) << "the near ball, red";

    Part("near").Owner().SetPosition({0, -0.9f, -0.5f});
    EXPECT_EQ(ColorAt(kMiddle), Vec3(0, 0, 255));
}

// A ball just inside the outline of the near one, behind it: the smooth picture at rest, whose depth is the farthest
// of each pixel's samples, cannot tell that it is hidden. The change after it, drawn as a lesson's cue draws its own,
// small with the camera on its way, still draws the ball only where the depth says it may show, as the picture after
// that does, rather than whole.
TEST_F(Drawing, AMeshFoundHiddenStaysHiddenThroughTheSmoothPicture) {
    const DrawStatistics& statistics = engine.compositor.Statistics();
    const auto cue = [&](Color color) {
        DrawFlatAtRest();
        camera.SetInMotion(true);
        Part("near").SetColorOverride(color);
        RunFrames();
        EXPECT_LT(statistics.scale, 1);
        const std::size_t first = statistics.triangles;
        Part("far").SetColorOverride(color);
        RunFrames();
        camera.SetInMotion(false);
        Part("near").SetColorOverride(std::nullopt);
        Part("far").SetColorOverride(std::nullopt);
        return std::pair(first, statistics.triangles);
    };
    const auto [without, withoutAfter] = cue(kBlue);
    SceneObject& behind = engine.scene.Create("behind");
    behind.AddComponent<MeshRenderer>(Ball({0, 0, 0}, 0.171f, 48), Materials{Flat(kBlue)});
    behind.SetPosition({0, 0, -0.2f});
    RunFor(1s);
    EXPECT_GT(ColorAt(kMiddle).r, 200) << "the near ball, red, in front";
    const auto [with, withAfter] = cue(kGreen);
    EXPECT_EQ(with - without, withAfter - withoutAfter)
        << "the first moving picture draws no more of the ball behind than the one after it";
}

// The clusters of a mesh that face away, lie outside the view or behind others are left out, and no pixel tells: two
// balls, one of them mirrored, give the same pictures, moving and still, as the same triangles drawn each on its own.
TEST_F(Drawing, TheClustersLeftOutChangeNoPixel) {
    const auto ball = Ball({0, 0, 0}, 0.3f, 20);
    const MeshLevel& finest = ball->Levels().front();
    const auto lit = std::make_shared<Material>("lit", Color{0.8f, 0.6f, 0.5f});
    std::vector<SceneObject*> whole;
    std::vector<SceneObject*> single;
    for (const auto& [place, scale] : {std::pair{Vec3(-0.35f, 0, 0), Vec3(1)}, {{0.35f, 0.1f, 0.4f}, {-1, 1, 1}}}) {
        const auto add = [&](std::vector<SceneObject*>& into, std::vector<Vertex> vertices,
                             std::vector<std::uint32_t> indices) {
            SceneObject& object = engine.scene.Create(fmt::format("part {}", into.size()));
            object.AddComponent<MeshRenderer>(
                std::make_shared<Mesh>(std::move(vertices), std::vector<MeshLevel>{{std::move(indices)}}),
                Materials{lit});
            object.SetPosition(place);
            object.SetLocalScale(scale);
            into.push_back(&object);
        };
        add(whole, ball->Vertices(), finest.indices);
        for (std::size_t first = 0; first < finest.indices.size(); first += 3)
            add(single,
                {ball->Vertices()[finest.indices[first]], ball->Vertices()[finest.indices[first + 1]],
                 ball->Vertices()[finest.indices[first + 2]]},
                {0, 1, 2});
    }
    for (const char* name : {"near", "far", "aside"})
        Part(name).Owner().SetActive(false);
    const DrawStatistics& statistics = engine.compositor.Statistics();
    const auto picture = [&](bool wholeBalls, std::span<const Vec3> steps) {
        for (SceneObject* object : whole)
            object->SetActive(wholeBalls);
        for (SceneObject* object : single)
            object->SetActive(!wholeBalls);
        // Twice, so that the second picture knows what the first found hidden; a moving camera after that.
        RunFrames(2);
        for (const Vec3 step : steps) {
            camera.Owner().SetPosition(camera.Owner().Position() + step);
            RunFrames();
        }
        return std::pair(engine.compositor.Screenshot().pixels, statistics.triangles);
    };
    // From the front, from the side with one ball behind the other, from above, and so close that most of the near
    // one lies outside the view.
    const std::pair<Vec3, Vec3> poses[] = {{{0, 0, -2}, {0, 0, 0}},
                                           {{-2.5f, 0.2f, 0.1f}, {0, 0, 0.2f}},
                                           {{0.1f, 2, 0.2f}, {0, 0, 0.2f}},
                                           {{-0.35f, 0.05f, -0.45f}, {-0.2f, 0.1f, 0}}};
    const std::vector<Vec3> moving{{0.002f, 0, 0}, {0.002f, 0, 0}};
    for (const auto& [eye, target] : poses)
        for (const std::span<const Vec3> steps : {std::span<const Vec3>(), std::span<const Vec3>(moving)}) {
            SCOPED_TRACE(fmt::format("from ({}, {}, {}), moving {}", eye.x, eye.y, eye.z, !steps.empty()));
            // A frame after the jump, so that the next is not taken for a move.
            const auto from = [&] {
                camera.Owner().SetPosition(eye);
                camera.Owner().LookAt(target);
                RunFrames();
            };
            from();
            const auto [reference, every] = picture(false, steps);
            EXPECT_LT(every, finest.indices.size() * 2 / 3);
            from();
            const auto [culled, fewer] = picture(true, steps);
            EXPECT_TRUE(culled == reference);
            // Of a whole ball in view, the triangles that turn their backs are left out one by one, as those of one
            // triangle each are; a cluster that faces the camera as a whole still holds some.
            if (steps.empty() && &eye != &poses[std::size(poses) - 1].first)
                EXPECT_LE(fewer, every * 101 / 100);
        }
    // The still picture with smooth edges.
    camera.Owner().SetPosition({0, 0, -2});
    camera.Owner().LookAt({0, 0, 0});
    const auto still = [&](bool wholeBalls) {
        picture(wholeBalls, {});
        RunFor(1s);
        return engine.compositor.Screenshot().pixels;
    };
    EXPECT_TRUE(still(true) == still(false));
}

// The parts of a model lie at its place: those drawn one after the other go to the driver in one call, whichever
// the latest picture found hidden, the driver's work for a call costing more than a small part's triangles.
TEST_F(Drawing, PartsAtOnePlaceAreDrawnInFewCalls) {
    for (const char* name : {"near", "far", "aside"})
        Part(name).Owner().SetActive(false);
    const auto ball = Ball({0, 0, 0}, 0.3f, 12);
    const MeshLevel& finest = ball->Levels().front();
    const auto lit = std::make_shared<Material>("lit", Color{0.8f, 0.6f, 0.5f});
    std::vector<SceneObject*> parts;
    for (std::size_t first = 0; first < finest.indices.size(); first += 3) {
        SceneObject& object = engine.scene.Create(fmt::format("part {}", parts.size()));
        object.AddComponent<MeshRenderer>(
            std::make_shared<Mesh>(std::vector<Vertex>{ball->Vertices()[finest.indices[first]],
                                                       ball->Vertices()[finest.indices[first + 1]],
                                                       ball->Vertices()[finest.indices[first + 2]]},
                                   std::vector<MeshLevel>{{{0, 1, 2}}}),
            Materials{lit});
        parts.push_back(&object);
    }
    const DrawStatistics& statistics = engine.compositor.Statistics();
    for (const Vec3 eye : {Vec3(0, 0, -2), Vec3(-1.5f, 1, -1)}) {
        camera.Owner().SetPosition(eye);
        camera.Owner().LookAt({0, 0, 0});
        // The first picture from here, and the one after it that knows which parts it found hidden.
        for (int picture = 0; picture < 2; ++picture) {
            RunFrames();
            EXPECT_GT(statistics.triangles, parts.size() / 3);
            EXPECT_LE(statistics.calls, 4u) << statistics.triangles << " triangles";
        }
    }
    // A part of its own place is drawn on its own.
    const std::size_t together = statistics.calls;
    parts.front()->SetPosition({0.01f, 0, 0});
    RunFrames(2);
    EXPECT_GT(statistics.calls, together);
    EXPECT_LE(statistics.calls, together + 2);
}

// The vertices of many meshes share a buffer: those that come and go take room that others gave back, and leave the
// room of those that stay as it was.
TEST_F(Drawing, MeshesThatComeAndGoLeaveTheOthersAsTheyWere) {
    for (const char* name : {"near", "far", "aside"})
        Part(name).Owner().SetActive(false);
    const auto add = [&](const std::string& name, Vec3 at, int segments, Color color) -> SceneObject& {
        SceneObject& object = engine.scene.Create(name);
        object.AddComponent<MeshRenderer>(Ball(at, 0.2f, segments), Materials{Flat(color)});
        return object;
    };
    add("kept", {-0.3f, 0, 0}, 24, kRed);
    RunFor(1s);
    const std::vector<Pixel> before = engine.compositor.Screenshot().pixels;
    // Smaller and larger than the room given back, two at a time so that each lies between others.
    std::vector<SceneObject*> around;
    for (const int segments : {12, 30, 8, 40, 16, 20}) {
        around.push_back(&add(fmt::format("around {}", segments), {0.4f, 0.1f * around.size(), 0.3f}, segments, kBlue));
        RunFrames(2);
        if (around.size() >= 2) {
            around.front()->Destroy();
            around.erase(around.begin());
            RunFrames(2);
        }
    }
    for (SceneObject* object : around)
        object->Destroy();
    RunFor(1s);
    EXPECT_TRUE(engine.compositor.Screenshot().pixels == before);
}

// Three balls of about 580,000 indices each and no coarser level, more than a picture sends, come to the card over
// several pictures.
TEST_F(Drawing, ABodyThatArrivesAtOnceGoesToTheCardOverSeveralPictures) {
    const DrawStatistics& statistics = engine.compositor.Statistics();
    for (const float x : {-0.4f, 0.0f, 0.4f}) {
        const auto ball = Ball({x, 0, 1.5f}, 0.15f, 220);
        SceneObject& object = engine.scene.Create(fmt::format("big {}", x));
        object.AddComponent<MeshRenderer>(
            std::make_shared<Mesh>(ball->Vertices(), std::vector<MeshLevel>{ball->Levels().front()}),
            Materials{Flat(kRed)});
    }
    camera.Owner().SetPosition({0, 0, 1.0f});
    engine.loop.RunFrame();
    EXPECT_FALSE(statistics.complete);
    const std::size_t partly = statistics.triangles;
    const std::uint64_t scenes = statistics.scenesDrawn;
    RunFrames(3);
    EXPECT_TRUE(statistics.complete);
    EXPECT_GT(statistics.triangles, partly);
    EXPECT_GT(statistics.scenesDrawn, scenes);
    EXPECT_EQ(ColorAt(Vec2(camera.WorldToScreenPoint({0.4f, 0, 1.4f}))), Vec3(255, 0, 0));
}

TEST_F(Drawing, TheOverlayLiesOnTopAndRedrawsOnlyTheWindow) {
    struct Sheet : Overlay {
        OverlayFrame Paint() override { return {pixels.data(), {400, 300}, std::exchange(changed, {})}; }
        std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(400 * 300);
        std::vector<PixelRect> changed;
    } sheet;
    engine.compositor.SetOverlay(&sheet);
    camera.SetClearColor(kBlue);
    RunFor(1s);
    const auto scenes = engine.compositor.Statistics().scenesDrawn;
    sheet.pixels[10 * 400 + 20] = 0x80800000;
    sheet.changed = {{15, 5, 10, 10}};
    EXPECT_THAT(ColorAt({20, 289}), IsNear({128, 0, 127}, 2));
    EXPECT_EQ(engine.compositor.Statistics().scenesDrawn, scenes);
    engine.compositor.SetOverlay(nullptr);
}

// The overlay is painted once a frame, whether the scene is drawn in it or not. Under one that covers the window, a
// body that arrives goes to the card over several frames and is then drawn once, small, where nothing shows it; once
// the overlay lets the scene show, the window shows that picture at once, and after a rest the whole one.
TEST_F(Drawing, TheOverlayIsPaintedOnceAFrameAndOneThatCoversAllHidesTheScene) {
    struct Sheet : Overlay {
        OverlayFrame Paint() override {
            ++paints;
            return {pixels.data(), {400, 300}, {}, covers};
        }
        bool HidesScene() const override { return covers; }
        std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(400 * 300);
        int paints = 0;
        bool covers = false;
    } sheet;
    engine.compositor.SetOverlay(&sheet);
    RunFor(1s);
    const DrawStatistics& statistics = engine.compositor.Statistics();
    for (const float x : {0.0f, 0.001f, 0.002f}) {
        const int paints = sheet.paints;
        const std::uint64_t scenes = statistics.scenesDrawn;
        camera.Owner().SetPosition({x, 0, -2});
        RunFrames(2);
        EXPECT_EQ(sheet.paints, paints + 2);
        EXPECT_EQ(statistics.scenesDrawn, scenes + (x > 0 ? 1 : 0));
    }
    sheet.covers = true;
    const std::uint64_t scenes = statistics.scenesDrawn;
    const std::uint64_t windows = statistics.windowsDrawn;
    for (const float x : {-0.4f, 0.0f, 0.4f}) {
        const auto ball = Ball({x, 0, -1.2f}, 0.15f, 220);
        SceneObject& object = engine.scene.Create(fmt::format("big {}", x));
        object.AddComponent<MeshRenderer>(
            std::make_shared<Mesh>(ball->Vertices(), std::vector<MeshLevel>{ball->Levels().front()}),
            Materials{Flat(kBlue)});
    }
    RunFrames(2);
    EXPECT_EQ(statistics.scenesDrawn, scenes) << "drawn before all of it was on the card";
    RunFor(1s);
    EXPECT_EQ(statistics.scenesDrawn, scenes + 1);
    EXPECT_LT(statistics.scale, 1);
    EXPECT_TRUE(statistics.complete);
    EXPECT_EQ(statistics.windowsDrawn, windows) << "the window was composed for what the overlay hides";

    sheet.covers = false;
    EXPECT_EQ(ColorAt(Vec2(camera.WorldToScreenPoint({0.4f, 0, -1.35f}))), Vec3(0, 0, 255));
    EXPECT_EQ(statistics.scenesDrawn, scenes + 1);
    RunFor(1s);
    EXPECT_EQ(statistics.scenesDrawn, scenes + 2) << "once at rest, with smooth edges";
    EXPECT_EQ(statistics.scale, 1);
    engine.compositor.SetOverlay(nullptr);
}

// The overlay is laid only over the parts of the window where it has ink, each pixel once: at the edges of those parts,
// in the partial ones at the window's edges, and once a part is clear again, where the scene shows once more.
TEST_F(Drawing, TheOverlayIsLaidOnceWhereverItHasInkAndNowhereElse) {
    struct Sheet : Overlay {
        OverlayFrame Paint() override { return {pixels.data(), {400, 300}, std::exchange(changed, {})}; }
        void Set(glm::ivec2 at, std::uint32_t pixel) {
            pixels[static_cast<std::size_t>(at.y) * 400 + at.x] = pixel;
            changed.push_back({at.x, at.y, 1, 1});
        }
        std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(400 * 300);
        std::vector<PixelRect> changed;
    } sheet;
    engine.compositor.SetOverlay(&sheet);
    camera.SetClearColor(kBlue);
    // Half-covering red, premultiplied, from the top left; the camera counts from the bottom.
    constexpr std::uint32_t kHalfRed = 0x80800000;
    const auto shownAt = [&](glm::ivec2 at) { return ColorAt({at.x, 299 - at.y}); };
    const glm::ivec2 places[] = {{63, 10}, {64, 10}, {10, 63}, {10, 64}, {399, 299}, {120, 250}};
    for (const glm::ivec2 at : places)
        sheet.Set(at, kHalfRed);
    for (const glm::ivec2 at : places)
        EXPECT_THAT(shownAt(at), IsNear({128, 0, 127}, 2)) << at.x << ", " << at.y;
    EXPECT_EQ(shownAt({65, 10}), Vec3(0, 0, 255)) << "no ink, no change";

    sheet.Set({120, 250}, 0);
    EXPECT_EQ(shownAt({120, 250}), Vec3(0, 0, 255));
    EXPECT_THAT(shownAt({64, 10}), IsNear({128, 0, 127}, 2));
    sheet.Set({64, 10}, 0xFF00FF00);
    EXPECT_EQ(shownAt({64, 10}), Vec3(0, 255, 0));
    engine.compositor.SetOverlay(nullptr);
    EXPECT_EQ(shownAt({64, 10}), Vec3(0, 0, 255));
}

TEST_F(Drawing, LinesSpritesAndTextStandInTheWorld) {
    camera.SetClearColor(Color::FromHex(0xECF0F3));
    const Vec3 background = ColorAt({0, 0});
    const auto colorOf = [&](Vec3 world) { return ColorAt(camera.WorldToScreenPoint(world)); };

    auto& line = engine.scene.Create("line").AddComponent<LineRenderer>();
    line.SetEnds({-1, -0.7f, 0}, {1, -0.7f, 0});
    line.SetWidth(0.2f);
    line.SetColor(kBlack);
    EXPECT_EQ(colorOf({1.08f, -0.7f, 0}), Vec3(0));
    EXPECT_EQ(colorOf({1.09f, -0.61f, 0}), background);

    Image image(8, 8, {0, 0, 255, 255});
    std::fill_n(image.pixels.begin(), 32, Pixel{255, 0, 0, 255});
    auto& sprite = engine.scene.Create("sprite").AddComponent<SpriteRenderer>();
    sprite.SetSprite(std::make_shared<Texture>(image), 20);
    sprite.Owner().SetPosition({1, 0, 0});
    EXPECT_EQ(colorOf({1, 0.1f, 0}), Vec3(255, 0, 0));
    EXPECT_EQ(colorOf({1, -0.1f, 0}), Vec3(0, 0, 255));

    auto& text = engine.scene.Create("text").AddComponent<WorldText>();
    text.SetText("Femur", {.width = 80});
    const float oneLine = text.Size().y;
    text.SetText("Бедренная кость", {.width = 80, .bold = true});
    EXPECT_NEAR(text.Size().y, 2 * oneLine, 1);
    text.SetColor(kBlack);
    text.Owner().SetLocalScale(Vec3(0.012f));
    text.Owner().SetPosition({-1.4f, 1, 0});
    int inked = 0;
    for (float x = -1.4f; x < -0.8f; x += 0.02f)
        inked += colorOf({x, 0.9f, 0}).r < 100;
    EXPECT_GT(inked, 5);

    Part("near").SetColorOverride(Color::FromHex(0xE8DCC0));
    Part("far").SetColorOverride(Color::FromHex(0xB5503F));
    Save("engine_scene.png");
}

} // namespace
} // namespace soma
