/*
 * Writes packages and a catalogue to disk, loads them back through the engine, and damages files,
 * entries or downloads to see that each failure stays with the loads it concerns. The
 * ContentPackages fixture prepares one model package and one of plain files; tests change the
 * writer's catalogue and write or serve it again before they load. The ModelFile tests need no
 * engine: they pass models through WriteModel and ReadModel and compare what comes out, or feed in
 * broken bytes.
 */
#include "engine/io/files.h"
#include "engine/render/renderers.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/ball.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/http/loopback_server.h"

#include <random>

namespace soma {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

struct ContentPackages : EngineFixture {
    // The engine belongs to the base and so exists before these files do. The catalogue must
    // therefore be read later than at construction.
    ContentPackages() {
        const PackageWriter::Part parts[] = {{{"ball", Ball({}, 0.1f, 6)}, {"label"}}};
        const PackageWriter::File assets[] = {{"text", AssetType::Text, "я", {"label"}},
                                              {"picture", AssetType::Texture, EncodePng(Image(3, 2)), {"label"}},
                                              {"noise", AssetType::Clip, "not audio"}};
        // The order matters to the tests that reach into the catalogue by index: package 0 is the
        // model and 1 the files, asset 0 is the ball and 1 the text.
        writer.AddModel("model.glb", parts);
        writer.AddFiles("files.pack", assets);
        writer.WriteCatalogue();
    }

    template <class T>
    auto Load(std::string key) {
        return Await(engine.packages.LoadAsync<T>(std::move(key)));
    }
};

TEST_F(ContentPackages, AssetsAreFoundByTypeAndLiveWhileTheyAreHeld) {
    // Three assets share this label, and the type asked for picks the text among them.
    EXPECT_EQ(*Load<std::string>("label"), "я");
    EXPECT_EQ(Load<Texture>("picture")->image.width, 3);
    EXPECT_EQ(engine.packages.Locate("label").size(), 3u);
    // A key that exists under another type counts as unknown, while content that cannot be decoded
    // is an error of the package.
    EXPECT_THROW(Load<Prefab>("text"), UnknownKeyError);
    EXPECT_THAT([&] { Load<AudioClip>("noise"); }, ThrowsMessage<PackageError>(HasSubstr("Bad audio")));

    // The second load starts before the first is awaited, and both must give the same prefab
    // rather than two copies.
    auto other = engine.packages.LoadAsync<Prefab>("ball");
    auto prefab = Load<Prefab>("ball");
    // Taking the task out of the variable leaves no result behind in it. Otherwise it would keep
    // the prefab alive past the reset below.
    EXPECT_EQ(Await(std::exchange(other, {})), prefab);
    // What Locate gave loads as its key does, and only as the type it is.
    const std::vector<AssetLocation> located = engine.packages.Locate("label", AssetType::Prefab);
    ASSERT_EQ(located.size(), 1u);
    EXPECT_EQ(Await(engine.packages.LoadAsync<Prefab>(located.front())), prefab);
    EXPECT_THROW(Await(engine.packages.LoadAsync<Prefab>(engine.packages.Locate("text").front())), UnknownKeyError);
    // A handle watches the object without owning it, so it turns empty once the last holder lets
    // go and the frames have run.
    const Handle<const SceneObject> pattern = prefab->Pattern();
    prefab.reset();
    RunFrames();
    EXPECT_FALSE(pattern);
}

TEST_F(ContentPackages, ABadPackageOrCatalogueFailsOnlyItsOwnLoads) {
    // This is the text's entry. Its offset is the largest 64-bit integer, so adding any size to it
    // would overflow; the check has to refuse it all the same.
    writer.catalogue.assets[1].offset = INT64_MAX;
    writer.catalogue.packages.push_back({.file = "../outside"});
    writer.catalogue.assets.push_back({.key = "escape", .package = "../outside"});
    writer.WriteCatalogue();
    // Cut after the catalogue was written, so the entry still describes the whole file.
    std::filesystem::resize_file(folder / "content/model.glb", 100);

    EXPECT_THAT([&] { Load<Prefab>("ball"); },
                ThrowsMessage<PackageError>(HasSubstr("'model.glb': it is missing or damaged")));
    EXPECT_THAT([&] { Load<Prefab>("escape"); }, ThrowsMessage<PackageError>(HasSubstr("outside its folder")));
    EXPECT_THAT([&] { Load<std::string>("text"); }, ThrowsMessage<PackageError>(HasSubstr("beyond")));
    // The picture lies in the same package as the text with the bad offset, and still loads.
    EXPECT_TRUE(Load<Texture>("picture"));
}

// Only so many bytes of packages are held at once: loads of more than that, started together, wait their turn, and
// each arrives or fails on its own, the first ones too.
TEST_F(ContentPackages, LoadsOfMoreBytesThanAreHeldAtOnceEachArriveOrFailAlone) {
    constexpr int kPackages = 5;
    // Five packages of 12 MiB make 60 MiB in all. Each is filled with a letter of its own, from
    // 'a' to 'e', so that a mixed-up result would show.
    for (int index = 0; index < kPackages; ++index) {
        const PackageWriter::File files[] = {
            {fmt::format("large {}", index), AssetType::Text, std::string(12 << 20, static_cast<char>('a' + index))}};
        writer.AddFiles(fmt::format("large{}.pack", index), files);
    }
    writer.WriteCatalogue();
    // The first is among the damaged ones: a load that fails must give back its share, or those
    // waiting behind it would never get their turn.
    for (const int damaged : {0, 3})
        std::filesystem::resize_file(folder / fmt::format("content/large{}.pack", damaged), 100);

    // All the loads are started before the first is awaited, so that they compete for the bytes.
    std::vector<Task<Packages::Asset<std::string>>> loads;
    for (int index = 0; index < kPackages; ++index)
        loads.push_back(engine.packages.LoadAsync<std::string>(fmt::format("large {}", index)));
    for (int index = 0; index < kPackages; ++index) {
        SCOPED_TRACE(index);
        if (index == 0 || index == 3) {
            EXPECT_THROW(Await(loads[index]), PackageError);
            continue;
        }
        const auto text = Await(loads[index]);
        ASSERT_EQ(text->size(), std::size_t{12} << 20);
        EXPECT_EQ(text->front(), 'a' + index);
    }
    // Nothing is held any longer, so a load that comes later is not kept waiting.
    loads.clear();
    EXPECT_EQ(Load<std::string>("large 4")->back(), 'e');
}

TEST_F(ContentPackages, DownloadsAreCheckedCachedAndLeaveNothingWhenTheyFail) {
    // Cut breaks off after ten bytes, Altered has the right length but other content, and Whole is
    // the package as written.
    enum class Answer { Cut, Altered, Whole };
    // The server answers on threads of its own while the test changes and reads these, hence the
    // atomics.
    std::atomic<Answer> answer;
    std::atomic<int> requests = 0;
    const std::string bytes = *files::Read(folder / "content/files.pack");
    LoopbackServer server;
    writer.catalogue.updateUrl = server.Url("/catalogue");
    writer.WriteCatalogue();
    // Set after the catalogue was written, so the address is in the served copy and not in the one
    // on disk. This difference is the update found below.
    writer.catalogue.packages[1].url = server.Url("/files");
    server.Routes().Get("/catalogue",
                        [&](auto&, auto& response) { response.set_content(ToJson(writer.catalogue), "a/b"); });
    server.Routes().Get("/files", [&](auto&, httplib::Response& response) {
        ++requests;
        // The full length is announced in each case, so a cut answer can be told by its length and
        // an altered one by its content alone.
        response.set_content_provider(bytes.size(), "a/b", [&](auto, auto, httplib::DataSink& sink) {
            const std::string body = answer == Answer::Altered ? std::string(bytes.size(), 'x') : bytes;
            // Returning false after the ten bytes makes the server give up the response.
            return sink.write(body.data(), answer == Answer::Cut ? 10 : body.size()) && answer != Answer::Cut;
        });
    });
    server.Start();

    ASSERT_TRUE(Await(engine.packages.CheckForUpdateAsync()));
    // Finding an update does not apply it. Once this call has, the next check finds nothing new.
    engine.packages.UpdateCatalogue();
    EXPECT_FALSE(Await(engine.packages.CheckForUpdateAsync()));
    for (const Answer bad : {Answer::Cut, Answer::Altered}) {
        answer = bad;
        EXPECT_THROW(Await(engine.packages.DownloadDependenciesAsync("label")), PackageError);
        // Not even the folder for downloads may remain after a failure.
        EXPECT_FALSE(std::filesystem::exists(folder / "data/packages"));
    }
    // The whole package still counts as missing, so the failed tries saved no part of it.
    EXPECT_EQ(engine.packages.DownloadSize("label"), bytes.size());

    answer = Answer::Whole;
    float progress = 0;
    const Task<> download = engine.packages.DownloadDependenciesAsync("label", [&](float share) { progress = share; });
    // This load needs the package that is still on its way, and joins that download instead of
    // starting another.
    EXPECT_EQ(*Load<std::string>("text"), "я");
    Await(download);
    EXPECT_TRUE(Load<Texture>("picture"));
    EXPECT_EQ(progress, 1);
    // One request each for the cut, the altered and the whole answer; neither the load during the
    // download nor the one after it added any.
    EXPECT_EQ(requests, 3);
    EXPECT_EQ(engine.packages.DownloadSize("label"), 0u);
}

// A small file is read whole by one worker, a large one by several at once, each a share of its parts in turn; the
// shapes for rays are built once the reading is done. Neither may change what comes under a name, nor what a ray meets
// as soon as it is there, and a large file that is damaged fails as a small one does.
TEST_F(ContentPackages, AModelsPartsKeepTheirNamesAndMeetRaysAtOnce) {
    const std::pair<const char*, std::uint32_t> files[] = {{"few", 6}, {"many", 56}};
    std::map<std::string, std::vector<PackageWriter::Part>> written;
    for (const auto& [label, rings] : files) {
        std::vector<PackageWriter::Part>& parts = written[label];
        // The balls are one metre apart with a radius of 0.25, so they do not touch and a ray
        // along z meets just the one at its x.
        for (int index = 0; index < 11; ++index)
            parts.push_back(
                {{fmt::format("{} {}", label, index), Ball({static_cast<float>(index), 0, 0}, 0.25f, rings)}, {label}});
        writer.AddModel(fmt::format("{}.glb", label), parts);
    }
    writer.WriteCatalogue();
    for (const auto& [label, rings] : files) {
        const std::vector<PackageWriter::Part>& parts = written[label];
        const std::string file = fmt::format("{}.glb", label);
        SCOPED_TRACE(fmt::format("{}, {} bytes", file, std::filesystem::file_size(folder / "content" / file)));

        std::vector<Packages::Asset<Prefab>> prefabs = Await(engine.packages.LoadAllAsync<Prefab>(label));
        ASSERT_EQ(prefabs.size(), parts.size());
        for (std::size_t index = 0; index < prefabs.size(); ++index) {
            const SceneObject& pattern = prefabs[index]->Pattern();
            EXPECT_EQ(pattern.Name(), parts[index].model.name);
            EXPECT_THAT(pattern.GetComponent<MeshRenderer>()->GetMesh().LocalBounds().Center(),
                        IsNear({static_cast<float>(index), 0, 0}, 1e-3f));
        }
        // The first, a middle and the last part are tried, since different workers may have read
        // them.
        for (const std::size_t index : {0u, 7u, 10u}) {
            SceneObject& copy = engine.scene.Clone(prefabs[index]->Pattern());
            // No frame has run since the copy was made, so its shape must be ready already. From z
            // = -2 the surface is 2 - 0.25 = 1.75 away; the tolerance allows for the flat facets.
            const auto hit = engine.physics.Raycast({{static_cast<float>(index), 0, -2}, kForward});
            ASSERT_TRUE(hit) << index;
            EXPECT_NEAR(hit->distance, 1.75f, 0.05f);
            copy.Destroy();
            // A frame passes after Destroy so that the copy is gone before the next ray.
            engine.loop.RunFrame();
        }

        // The prefabs have to be let go first. A load while they are held could be answered with
        // them, without reading the damaged file.
        prefabs.clear();
        RunFrames();
        std::string bytes = *files::Read(folder / "content" / file);
        // One bit in the middle changes and the length stays the same, so the content itself has
        // to be checked.
        bytes[bytes.size() / 2] ^= 1;
        files::Replace(folder / "content" / file, bytes);
        EXPECT_THAT([&] { Await(engine.packages.LoadAllAsync<Prefab>(label)); },
                    ThrowsMessage<PackageError>(HasSubstr("it is missing or damaged")));
    }
}

TEST(ModelFile, IsRightHandedKeepsItsLevelsAndSurvivesAnyDamage) {
    const ModelPart part{"ball", Ball({0, 0, 2}, 0.0625f, 8), {0.5f, 0.25f, 1}};
    const std::string bytes = WriteModel({&part, 1});
    // The file's z axis points the other way: the far side at 2 + 0.0625 becomes the lowest z,
    // -2.0625. Both numbers are exact in binary and so are printed without rounding.
    EXPECT_THAT(bytes, HasSubstr(",-2.0625]"));
    const ModelPart read = ReadModel(bytes).at(0);
    ASSERT_GT(part.mesh->Levels().size(), 1u);
    EXPECT_EQ(read.mesh->Levels().back().indices, part.mesh->Levels().back().indices);
    EXPECT_EQ(read.mesh->LocalBounds(), part.mesh->LocalBounds());
    EXPECT_NEAR(read.color.g, 0.25f, 1e-4f);

    // Every 97th length is tried, from no bytes at all upwards, and each shortened file must be
    // refused.
    for (std::size_t size = 0; size < bytes.size(); size += 97)
        EXPECT_ANY_THROW(ReadModel(bytes.substr(0, size))) << size;

    // Changing digits keeps the document well-formed, and so reaches its indices and offsets.
    std::mt19937 random(1);
    int refused = 0;
    for (int round = 0; round < 600; ++round) {
        std::string damaged = bytes;
        // The search starts somewhere before the last "scenes", which keeps it in the text of the
        // document. Even rounds change the digit found there, odd ones any byte of the file.
        const std::size_t digit = bytes.find_first_of("0123456789", random() % bytes.rfind("scenes"));
        if (round % 2 == 0)
            damaged.at(digit) = "0123456789-"[random() % 11];
        else
            damaged[random() % bytes.size()] = static_cast<char>(random());
        try {
            // Damage may go unnoticed where it does no harm. What is read must then still be
            // usable, so a shape is built from each mesh and a ray sent through it, which would
            // run into any wrong index.
            for (const ModelPart& survivor : ReadModel(damaged))
                CollisionShape{survivor.mesh}.Intersect({0, 0, -10}, {0, 0, 1});
        } catch (const std::exception&) {
            ++refused;
        }
    }
    // Enough of the 600 rounds must be refused to show that the damage does reach the checks.
    EXPECT_GT(refused, 100);
}

// Other readers pass over an attribute of the application's own, so it must keep the format's alignment; a file
// without it reads as open everywhere.
TEST(ModelFile, KeepsEachVertexsOcclusionAndReadsAFileWithoutItAsOpen) {
    const std::shared_ptr<const Mesh> ball = Ball({}, 0.1f, 6);
    std::vector<Vertex> vertices = ball->Vertices();
    // 37 shares no factor with 256, so the values repeat only after 256 vertices and neighbours
    // differ: 0, 37, 74, and at index 7 it wraps to 259 - 256 = 3. A shifted or swapped vertex
    // would show.
    for (std::size_t index = 0; index < vertices.size(); ++index)
        vertices[index].occlusion = static_cast<std::uint8_t>(index * 37 % 256);
    const ModelPart parts[] = {{"shaded", std::make_shared<Mesh>(vertices, ball->Levels())}, {"open", ball}};
    const std::string bytes = WriteModel(parts);
    const std::vector<ModelPart> read = ReadModel(bytes);
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t index = 0; index < vertices.size(); ++index) {
        EXPECT_EQ(read[0].mesh->Vertices()[index].occlusion, vertices[index].occlusion) << index;
        EXPECT_EQ(read[1].mesh->Vertices()[index].occlusion, 255) << index;
    }
    // Only the shaded mesh has it.
    ASSERT_NE(bytes.find("_OCCLUSION"), std::string::npos);
    // The first and last place found are the same, so the name occurs once.
    EXPECT_EQ(bytes.find("_OCCLUSION"), bytes.rfind("_OCCLUSION"));
    // Each single byte of occlusion takes up four in the file.
    EXPECT_THAT(bytes, HasSubstr("\"byteStride\":4"));
}

TEST(ModelFile, TakesIndicesOf16BitsWhereTheyReachEveryVertex) {
    // 2 × 190 × 189 + 2 vertices are more than 16 bits can number.
    const ModelPart parts[] = {{"small", Ball({}, 0.1f, 8)}, {"large", Ball({0, 1, 0}, 0.1f, 190)}};
    // The large ball has 71822 vertices, which makes sure that the wider indices are really
    // needed.
    ASSERT_GT(parts[1].mesh->Vertices().size(), 65536u);
    const std::string bytes = WriteModel(parts);
    const std::vector<ModelPart> read = ReadModel(bytes);
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t index = 0; index < 2; ++index) {
        // Checked before the loop, so that the levels compared below exist on both sides.
        ASSERT_EQ(read[index].mesh->Levels().size(), parts[index].mesh->Levels().size());
        for (std::size_t level = 0; level < read[index].mesh->Levels().size(); ++level)
            EXPECT_EQ(read[index].mesh->Levels()[level].indices, parts[index].mesh->Levels()[level].indices);
        EXPECT_EQ(read[index].mesh->LocalBounds(), parts[index].mesh->LocalBounds());
    }
    // In glTF 5123 stands for unsigned 16-bit components and 5125 for 32-bit ones. Both appear, so
    // the width is chosen for each mesh and not once for the file.
    EXPECT_THAT(bytes, HasSubstr("\"componentType\":5123"));
    EXPECT_THAT(bytes, HasSubstr("\"componentType\":5125"));
}

} // namespace
} // namespace soma
