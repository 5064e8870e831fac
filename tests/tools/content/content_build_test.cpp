/*
 * Builds content from the small test body and checks the files written and how the build behaves
 * when it is repeated, changed, refused or broken off. The BuiltContent tests share one spoken
 * build and only read it; the ContentBuild tests each build in a temporary folder of their own,
 * often several times, and some compare whole output folders byte by byte. OptionsFor gives a
 * build TestSurfaces, and tests about real shapes or failures put another factory in its place.
 * Tables are read back into typed records, so one that does not parse fails its test.
 */
#include "content/catalogues/content_tables.h"
#include "content/catalogues/structure_catalog.h"
#include "content/library/content_catalogue.h"
#include "content/library/narration_keys.h"
#include "content/library/part_group_resolver.h"
#include "engine/audio/audio_clip.h"
#include "engine/io/files.h"
#include "engine/packages/catalogue.h"
#include "engine/packages/model_file.h"
#include "engine/text/text.h"
#include "tests/support/folders.h"
#include "tests/tools/content/test_surfaces.h"
#include "tools/content/content_build.h"
#include "tools/content/home_pictures.h"
#include "tools/content/lessons.h"

#include <gmock/gmock.h>

#include <set>

namespace soma::content {
namespace {

namespace fs = std::filesystem;

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

// The mesh cache, pictures, progress and tool identity keep their defaults; a test that needs them
// sets them on the result. surfaces is a factory, so the object is made when it is called and not
// here.
BuildOptions OptionsFor(const fs::path& data, const fs::path& output, bool speech = false) {
    return {.data = data,
            .output = output,
            .surfaces = [] { return std::make_unique<TestSurfaces>(); },
            .contentStrings = SourceFolder() / "assets/strings/content/terms.json",
            .partGroups = SourceFolder() / "assets/content/part_groups.json",
            .speech = speech};
}

fs::path SmallBody() {
    // Part of the source tree: a test that changes a table copies this folder first and builds
    // from the copy.
    return SourceFolder() / "tests/data/body";
}

// Every file below the folder, by its relative path.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Paths are written with forward slashes and the bytes are kept whole, so two results are
    // equal only when both have the same files with the same content. A folder with no files in it
    // leaves no trace.
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            contents[entry.path().lexically_relative(folder).generic_string()] = *files::Read(entry.path());
    return contents;
}

template <class Record>
Record Table(const fs::path& content, std::string_view path) {
    // The value is taken without a check, so a table that does not parse stops the test here and
    // cannot pass for an empty one.
    return ParseJson<Record>(files::Read(content / path).value_or("")).value();
}

// The test body built once, with its spoken names, for the tests that read it.
class BuiltContent : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set before the build, so that TearDownTestSuite has the folder to delete even when an
        // assertion below leaves early. The tests of the suite share it, so none of them may write
        // to it.
        folder = new TemporaryFolder;
        const BuildResult result = BuildContent(OptionsFor(SmallBody(), *folder / "content", true));
        // The faults are checked before the outcome, so that a refused build prints its reasons.
        ASSERT_THAT(result.faults, IsEmpty());
        ASSERT_EQ(result.outcome, BuildOutcome::Built);
    }
    static void TearDownTestSuite() { delete folder; }

    static fs::path Content() { return *folder / "content"; }
    static PackageCatalogue Catalogue() { return Table<PackageCatalogue>(Content() / "packages", kCatalogueFileName); }

    // The structures that load under a label.
    static std::set<std::string> Under(const PackageCatalogue& catalogue, std::string_view label) {
        // A set sorts the keys and drops repeats, so tests can list the names they expect in
        // alphabetical order. Clips carry labels too, which is why the type is checked as well.
        std::set<std::string> keys;
        for (const AssetLocation& asset : catalogue.assets)
            if (asset.type == AssetType::Prefab && std::ranges::find(asset.labels, label) != asset.labels.end())
                keys.insert(asset.key);
        return keys;
    }

    static inline TemporaryFolder* folder = nullptr;
};

TEST_F(BuiltContent, EveryPackageLoadsAndHoldsWhatTheCatalogueSays) {
    const PackageCatalogue catalogue = Catalogue();
    ASSERT_THAT(catalogue.packages, testing::Not(IsEmpty()));
    // Keyed by file name, which is what an asset's package field holds. Only .glb packages are
    // parsed as models; the others, such as packs of clips, are checked for their size alone.
    std::map<std::string, std::vector<ModelPart>> models;
    for (const PackageEntry& package : catalogue.packages) {
        const std::string bytes = *files::Read(Content() / "packages" / package.file);
        EXPECT_EQ(bytes.size(), package.size) << package.file;
        if (package.file.ends_with(".glb"))
            models[package.file] = ReadModel(bytes);
    }
    for (const AssetLocation& asset : catalogue.assets) {
        if (asset.type != AssetType::Prefab)
            continue;
        // A structure's first label is its own key, which is why Under finds it by its name.
        EXPECT_EQ(asset.labels.front(), asset.key);
        const auto& parts = models.at(asset.package);
        const auto part = std::ranges::find(parts, asset.key, &ModelPart::name);
        ASSERT_NE(part, parts.end()) << asset.key;
        EXPECT_GT(part->mesh->Levels().size(), 1u) << asset.key;
    }
    EXPECT_EQ(Under(catalogue, "Humerus (l)"), std::set<std::string>{"Humerus (l)"});
    // The left arm lies on the viewer's right, at +X.
    const auto& arm = models.at("bone_arm_left.glb");
    EXPECT_GT(std::ranges::find(arm, "Humerus (l)", &ModelPart::name)->mesh->LocalBounds().Center().x, 0.1f);
    // A side with its own shape is drawn from its own lines, on its own side, and not as the other's mirror.
    const auto boundsOf = [&](std::string_view name) {
        for (const auto& [file, parts] : models)
            if (const auto part = std::ranges::find(parts, name, &ModelPart::name); part != parts.end())
                return part->mesh->LocalBounds();
        // The lambda returns a value, so it cannot use ASSERT; the failure is recorded, and empty
        // bounds let the test run on to its end.
        ADD_FAILURE() << name << " is in no package";
        return Bounds{};
    };
    const Bounds right = boundsOf("Arteria subclavia (r)");
    const Bounds left = boundsOf("Arteria subclavia (l)");
    // The right artery's centre is 80 mm higher than the left's, where a mirrored copy would have
    // it at the same height. The next line shows that the two still lie equally far from the
    // middle.
    EXPECT_NEAR(right.Center().y - left.Center().y, 0.08f, 0.003f);
    EXPECT_NEAR(left.Center().x, -right.Center().x, 0.003f);
}

TEST_F(BuiltContent, EveryKeyOfTheHomeScreenFindsStructures) {
    const PackageCatalogue catalogue = Catalogue();
    // Each row holds the labels that are loaded together for one key. It passes when they find
    // something between them, so one label of a row may be empty.
    const std::vector<std::string> bonesOfEveryRegion[] = {{"bone_arm_right", "cartilage_arm_right"},
                                                           {"bone_arm_left"},
                                                           {"bone_arm"},
                                                           {"bone_leg_right"},
                                                           {"bone_leg_left"},
                                                           {"bone_head"},
                                                           {"bone_trunk"},
                                                           {"bone_neck"}};
    for (const auto& labels : bonesOfEveryRegion) {
        std::set<std::string> found;
        for (const std::string& label : labels)
            found.merge(Under(catalogue, label));
        EXPECT_THAT(found, testing::Not(IsEmpty())) << labels.front();
    }
    EXPECT_THAT(Under(catalogue, "bone_arm_right"), testing::ElementsAre("Humerus (r)", "Radius (r)", "Scapula (r)"));
    EXPECT_THAT(Under(catalogue, "bone_head"), Contains("Vertebra cervicalis"));
    EXPECT_THAT(Under(catalogue, "artery_trunk"), Contains("Cor"));
    EXPECT_THAT(Under(catalogue, "digestive_trunk"), Contains("Hepar"));
    // bone_head also holds the cervical vertebra, as checked above, but skull_detail has the two
    // skull bones alone.
    EXPECT_THAT(Under(catalogue, "skull_detail"), testing::ElementsAre("Mandibula", "Os frontale"));
    EXPECT_THAT(Under(catalogue, "muscle3_arm_left"), testing::ElementsAre("Musculus biceps brachii (l)"));
}

TEST_F(BuiltContent, EverySearchTermHasAModelThatHoldsIt) {
    const auto models = Table<ViewerCatalogue>(Content(), kViewerCataloguePath);
    // The last loop needs it. That loop leaves out detail entries and keys that end in a side, and
    // skips ids with an underscore: those are landmarks, which load with their host and are no
    // asset of their own.
    const PackageCatalogue catalogue = Catalogue();
    std::set<std::string> held;
    for (const CatalogueEntry& entry : models.entries)
        held.insert(entry.ids.begin(), entry.ids.end());
    std::size_t terms = 0;
    for (const std::string_view language : kContentLanguages) {
        for (const std::string_view list : kTermLists) {
            for (const TermEntry& term : Table<TermListFile>(Content(), TermListPath(list, language)).terms) {
                ++terms;
                EXPECT_TRUE(held.contains(term.id)) << term.id;
                EXPECT_FALSE(term.name.empty() || term.description.empty()) << term.id;
            }
        }
    }
    // Guards against empty lists, with which the loops above would check nothing.
    EXPECT_GT(terms, 100u);
    // The thyroid has names but no shape, so no model holds it, and by the loop above it cannot be
    // a search term either.
    EXPECT_FALSE(held.contains("Glandula thyroidea"));
    // A structure's model holds exactly what loads under its label.
    for (const CatalogueEntry& entry : models.entries)
        if (!entry.key.ends_with(kDetailSuffix) && !entry.key.ends_with(")"))
            for (const std::string& id : entry.ids)
                if (id.find('_') == id.npos)
                    EXPECT_TRUE(Under(catalogue, entry.key).contains(id)) << entry.key << " " << id;
}

TEST_F(BuiltContent, TablesDescribeEveryStructureAndLandmark) {
    const auto names = Table<NamesFile>(Content(), kNamesTablePath);
    const auto details = Table<DetailsFile>(Content(), kDetailsTablePath);
    const auto labels = Table<LabelsFile>(Content(), kLabelTablePath);
    const auto relations = Table<RelationFile>(Content(), kRelationTablePath);
    ASSERT_EQ(names.entries.size(), details.entries.size());

    // A landmark's record is named by its host, an underscore and its own name, here "Humerus (l)"
    // and "Caput humeri".
    const auto landmark = std::ranges::find(details.entries, "Humerus (l)_Caput humeri", &DetailsEntry::name);
    ASSERT_NE(landmark, details.entries.end());
    EXPECT_EQ(landmark->categories, "landmark");
    // A landmark's sentence is its own, on both sides.
    for (const std::string_view record : {"Humerus (r)_Caput humeri", "Humerus (l)_Caput humeri"}) {
        const auto named = std::ranges::find(names.entries, record, &NamesEntry::name);
        ASSERT_NE(named, names.entries.end()) << record;
        EXPECT_EQ(named->secondNames.otherText, "The rounded head that turns in the glenoid cavity.");
        EXPECT_EQ(named->secondNames.defaultText, "Округлая головка, которая вращается в суставной впадине.");
    }
    const auto heart = std::ranges::find(details.entries, "Cor", &DetailsEntry::name);
    EXPECT_EQ(heart->modelName, "heart");
    EXPECT_EQ(heart->kinds, "trunk,body");

    // A pin sits on its host's surface and points out of it.
    const auto pin = std::ranges::find(labels.entries, "Caput humeri", &LabelEntry::label);
    ASSERT_NE(pin, labels.entries.end());
    EXPECT_EQ(pin->partName, "Humerus (r)");
    EXPECT_EQ(pin->number, 1);
    // The tables give points in millimetres as lateral, superior and anterior; World turns them
    // into the program's metres for one side.
    const Vec3 head = TestSurfaces::World({170, 1440, 20}, BodySide::Right);
    const Vec3 centre = TestSurfaces::World({185, 1285, 15}, BodySide::Right);
    // The surface is taken to lie 12 mm from the centre, so the pin must as well. From centre to
    // head is (-15, 155, 5) mm, mostly upward, and a positive dot product means that the pin
    // points that way and not into the bone.
    EXPECT_NEAR(glm::length(pin->position.ToVector() - centre), 0.012f, 0.002f);
    EXPECT_GT(glm::dot(pin->secondPoint.ToVector() - pin->position.ToVector(), head - centre), 0);

    // A row reads subject, object, relation. Paired structures keep their side, so the left artery
    // goes with the left muscle, while the diaphragm is single and has none.
    EXPECT_THAT(relations.rows, Contains(std::vector<std::string>{"Arteria brachialis (l)",
                                                                  "Musculus biceps brachii (l)", "supplies"}));
    EXPECT_THAT(relations.rows,
                Contains(std::vector<std::string>{"Musculus biceps brachii (r)",
                                                  "Scapula (r)_Tuberculum supraglenoidale", "originAt"}));
    EXPECT_THAT(relations.rows, Contains(std::vector<std::string>{"Nervus phrenicus (l)", "Diaphragma", "innervates"}));
    EXPECT_THAT(Table<KnownKeysFile>(Content(), kKnownKeysPath).entries.size(), 3u);
}

TEST_F(BuiltContent, SpeaksEachSidesNameAndOneSentenceForBoth) {
    const PackageCatalogue catalogue = Catalogue();
    std::set<std::string> clips;
    for (const AssetLocation& asset : catalogue.assets)
        if (asset.type == AssetType::Clip)
            clips.insert(asset.key);
    for (const std::string_view language : kContentLanguages) {
        for (const std::string_view record :
             {"Humerus (r)", "Humerus (l)", "Humerus (r)_Caput humeri", "Humerus (l)_Caput humeri", "Cor"}) {
            EXPECT_TRUE(clips.contains(PartAudioKey(record, PartAudioKinds::Primary, language))) << record;
            EXPECT_TRUE(clips.contains(PartAudioKey(record, PartAudioKinds::Secondary, language))) << record;
        }
        // A name is spoken for each side, but what is said about a structure is shared: the left
        // side's key leads to the right side's clip. That is how the left records pass the loop
        // above although no clip has a left "about" key.
        EXPECT_EQ(PartAudioKey("Humerus (l)", PartAudioKinds::Primary, language),
                  fmt::format("Humerus (l)_name_{}", language));
        EXPECT_EQ(PartAudioKey("Humerus (l)_Caput humeri", PartAudioKinds::Secondary, language),
                  fmt::format("Humerus (r)_Caput humeri_about_{}", language));
        EXPECT_FALSE(clips.contains(fmt::format("Humerus (l)_about_{}", language)));
    }
    const auto clip = std::ranges::find(catalogue.assets, "Humerus (r)_name_ru", &AssetLocation::key);
    ASSERT_NE(clip, catalogue.assets.end());
    EXPECT_THAT(clip->labels, Contains(AudioPackKey("bone", "ru")));
    const std::string pack = *files::Read(Content() / "packages" / clip->package);
    // A pack can hold many clips; offset and size cut this one out of its bytes. The view refers
    // to pack, which has to live until the decoding is done.
    const AudioClip spoken = DecodeAudio(std::string_view(pack).substr(clip->offset, clip->size));
    EXPECT_GT(spoken.Length().count(), 0.3);
}

TEST_F(BuiltContent, WritesTheSmallLessonIntoADocumentOfEachLanguageThatTheProgramAccepts) {
    for (const std::string_view language : kContentLanguages) {
        SCOPED_TRACE(language);
        const auto document = Table<ContentDocument>(Content(), fmt::format("documents/{}.json", language));
        EXPECT_TRUE(ContentCatalogue::IsValidDocument(document, language));
        EXPECT_EQ(document.version, "1.0");
        EXPECT_EQ(document.language, language);
        // The categories are written whether or not they have lessons: the one lesson here belongs
        // to the first.
        ASSERT_EQ(document.categories.size(), 6u);
        EXPECT_EQ(document.categories[0].key, "bone");
        EXPECT_EQ(document.categories[0].title, language == kRussian ? "Скелет человека" : "The human skeleton");
        ASSERT_TRUE(document.items);
        ASSERT_EQ(document.items->size(), 1u);
        const ContentItem& item = document.items->front();
        EXPECT_EQ(item.id, "bone-upper-limb");
        EXPECT_EQ(item.categoryKey, "bone");
        EXPECT_EQ(item.order, 4);
        EXPECT_EQ(item.title, language == kRussian ? "Кости руки" : "The bones of the arm");
        // Every one of them loads: a landmark is loaded with its host.
        EXPECT_THAT(item.partPatterns,
                    testing::ElementsAre("Scapula (r)", "Humerus (r)", "Radius (r)", "Musculus biceps brachii (r)"));
        EXPECT_EQ(item.imageRef, "pictures/lessons/bone-upper-limb_arm.png");
        EXPECT_THAT(item.body, HasSubstr("](<pictures/lessons/bone-upper-limb_arm.png>)"));
        EXPECT_EQ(item.audioRef, NarrationKey("bone-upper-limb", language));
        // The program has the same items before it downloads the document.
        const auto builtIn = Table<BuiltInItemsFile>(Content(), fmt::format("content/items_{}.json", language));
        // Compared as JSON text, so a difference in a written field shows.
        EXPECT_EQ(ToJson(builtIn.items), ToJson(document.items));
    }
}

TEST_F(BuiltContent, FramesEachLinkForEachLayoutFromTheSideItsViewAsks) {
    const auto document = Table<ContentDocument>(Content(), "documents/ru.json");
    ASSERT_TRUE(document.poses);
    // The built-in pose table holds the same groups, beside the pose of each structure.
    const auto builtIn = Table<PoseTableFile>(Content(), kPoseTablePath);
    EXPECT_EQ(ToJson(builtIn.groups), ToJson(document.poses->groups));
    EXPECT_THAT(builtIn.entries, Contains(testing::Field(&PoseTableEntry::key, "Humerus (r)")));
    ASSERT_EQ(document.poses->groups.size(), 1u);
    const PoseTableGroup& group = document.poses->groups.front();
    EXPECT_EQ(group.name, "bone-upper-limb");
    // One entry for each link of the lesson; the same five names come back as cues in the
    // narration test.
    EXPECT_EQ(group.entries.size(), 5u);
    // An unknown key gives an entry without poses, which the ASSERT on defaultPose after each
    // lookup catches.
    const auto entry = [&](std::string_view key) {
        const auto found = std::ranges::find(group.entries, key, &PoseTableEntry::key);
        return found != group.entries.end() ? *found : PoseTableEntry{};
    };
    // The direction in which the camera looks, as a unit vector. Its z is the cosine of the angle
    // to +Z, so the 0.99 below allows about 8 degrees. The body's front faces -Z, so looking along
    // +Z is looking from the front, and along -Z from behind.
    const auto look = [](const CameraPose& pose) { return pose.rotation.ToQuaternion() * kForward; };
    const PoseTableEntry humerus = entry("Humerus (r)");
    ASSERT_TRUE(humerus.defaultPose && humerus.firstVariantPose && humerus.secondVariantPose);
    EXPECT_GT(look(*humerus.defaultPose).z, 0.99f);
    // From behind, as its view asks.
    const PoseTableEntry tubercle = entry("Scapula (r)_Tuberculum supraglenoidale");
    ASSERT_TRUE(tubercle.defaultPose);
    EXPECT_LT(look(*tubercle.defaultPose).z, -0.99f);
    // A view reaches a link written with its options.
    const PoseTableEntry biceps = entry("~Musculus biceps brachii (r)|spotlight");
    ASSERT_TRUE(biceps.defaultPose && biceps.firstVariantPose);
    EXPECT_GT(glm::dot(look(*biceps.defaultPose), LookDirection(Viewpoint::Right)), 0.99f);
    EXPECT_GT(glm::dot(look(*biceps.firstVariantPose), LookDirection(Viewpoint::Right)), 0.99f);
    // Each looks at what it frames, and stands farther back where the sheet covers part of the view.
    const auto labels = Table<LabelsFile>(Content(), kLabelTablePath).entries;
    const auto pin = std::ranges::find_if(labels, [](const LabelEntry& label) {
        return label.label == "Caput humeri" && label.partName == "Humerus (r)";
    });
    ASSERT_NE(pin, labels.end());
    // Besides measuring, it checks the aim: the length of the cross product of the unit direction
    // and the way to the head is how far the line of sight passes from the head, here less than 1
    // mm.
    const auto distance = [&](const CameraPose& pose) {
        const Vec3 position = pose.position.ToVector();
        const Vec3 aim = look(pose);
        const Vec3 head = pin->position.ToVector();
        EXPECT_LT(glm::length(glm::cross(aim, head - position)), 0.001f);
        return glm::length(head - position);
    };
    const PoseTableEntry head = entry("Humerus (r)_Caput humeri");
    ASSERT_TRUE(head.defaultPose && head.firstVariantPose && head.secondVariantPose);
    EXPECT_LT(distance(*head.defaultPose), distance(*head.secondVariantPose));
    EXPECT_LT(distance(*head.secondVariantPose), distance(*head.firstVariantPose));
}

TEST_F(BuiltContent, NarratesTheLessonAndTimesEachCueByWhereItsWordsAreSaid) {
    const PackageCatalogue catalogue = Catalogue();
    const auto cues = Table<LessonCueFile>(Content(), kLessonCuesPath);
    ASSERT_EQ(cues.sets.size(), 2u);
    for (const std::string_view language : kContentLanguages) {
        SCOPED_TRACE(language);
        const std::string key = NarrationKey("bone-upper-limb", language);
        const auto set = std::ranges::find(cues.sets, key, &LessonCueSet::key);
        ASSERT_NE(set, cues.sets.end());
        std::vector<std::string> names;
        for (const LessonCue& cue : set->cues)
            names.push_back(cue.name);
        // The cues keep the order of the links in the text, and their names keep the landmarks and
        // options.
        EXPECT_THAT(names, testing::ElementsAre("Humerus (r)", "Humerus (r)_Caput humeri",
                                                "Scapula (r)_Tuberculum supraglenoidale", "Radius (r)",
                                                "~Musculus biceps brachii (r)|spotlight"));
        // The heading is said first; each link follows the one before it.
        EXPECT_GT(set->cues.front().seconds, 0.4);
        // Starts at the second cue, as each is compared with the one before it. The gap of more
        // than 0.3 seconds means that two links cannot share one time.
        for (std::size_t index = 1; index < set->cues.size(); ++index)
            EXPECT_GT(set->cues[index].seconds, set->cues[index - 1].seconds + 0.3) << names[index];

        const auto clip = std::ranges::find(catalogue.assets, key, &AssetLocation::key);
        ASSERT_NE(clip, catalogue.assets.end());
        EXPECT_EQ(clip->type, AssetType::Clip);
        // The narration's single label is its language's pack, so one language can be loaded
        // without the other.
        EXPECT_THAT(clip->labels, testing::ElementsAre(NarrationPackLabel(language)));
        const std::string pack = *files::Read(Content() / "packages" / clip->package);
        const AudioClip narration = DecodeAudio(std::string_view(pack).substr(clip->offset, clip->size));
        // The last link's words, "сгибает локоть", and the end of the sentence follow its cue.
        EXPECT_GT(narration.Length().count(), set->cues.back().seconds + 1);
    }
}

TEST(ContentBuild, BuildsTheSmallBodyFromItsShapes) {
    TemporaryFolder folder;
    BuildOptions options = OptionsFor(SmallBody(), folder / "content");
    // Meshes the shapes that the tables describe in place of TestSurfaces, as the pictures and the
    // snapped pin depend on the real surface.
    options.surfaces = MakeShapeSurfaces;
    options.pictures = true;
    const BuildResult result = BuildContent(options);
    ASSERT_THAT(result.faults, IsEmpty());
    ASSERT_EQ(result.outcome, BuildOutcome::Built);

    // The home screen's pictures show their structures on a transparent ground, which either theme shows through.
    for (const char* file : {"card_bones.png", "card_muscles.png", "region_rightArm.png", "region_leftLeg.png"}) {
        SCOPED_TRACE(file);
        const std::optional<std::string> bytes = files::Read(folder / "content" / kHomePictureFolder / file);
        ASSERT_TRUE(bytes);
        const Image picture = DecodeImage(*bytes);
        EXPECT_EQ(picture.At(0, 0).a, 0);
        // More than one pixel in a hundred must be fully opaque: a picture of 200 by 100 needs
        // over 200. A wholly transparent picture would pass the corner check alone.
        const auto opaque = std::ranges::count_if(picture.pixels, [](Pixel pixel) { return pixel.a == 255; });
        EXPECT_GT(opaque, static_cast<long>(picture.pixels.size() / 100));
    }

    const auto catalogue = Table<PackageCatalogue>(folder / "content/packages", kCatalogueFileName);
    // Every structure with a shape is a part; the thyroid, named only by meshes of the scan, is in no package.
    for (const NamesEntry& entry : Table<NamesFile>(folder / "content", kNamesTablePath).entries)
        if (entry.name.find('_') == entry.name.npos && entry.name != "Glandula thyroidea")
            EXPECT_THAT(catalogue.assets, Contains(testing::Field(&AssetLocation::key, entry.name)));
    // The head of the humerus is snapped onto the shaft's rounded end.
    const auto labels = Table<LabelsFile>(folder / "content", kLabelTablePath);
    const auto head = std::ranges::find(labels.entries, "Caput humeri", &LabelEntry::label);
    ASSERT_NE(head, labels.entries.end());
    // The point is the upper end of the shaft's centre line and the shaft's radius is 12 mm, so
    // the rounded end lies 12 mm from it; the 4 mm leave room for the meshing.
    EXPECT_NEAR(glm::length(head->position.ToVector() - ToWorld({170, 1440, 20}, BodySide::Right)), 0.012f, 0.004f);
}

// The front of a structure's surface, in millimetres forward.
float FrontOf(const fs::path& content, std::string_view name) {
    const auto catalogue = Table<PackageCatalogue>(content / "packages", kCatalogueFileName);
    const auto asset = std::ranges::find(catalogue.assets, name, &AssetLocation::key);
    // A structure that is not found gives 0, which fails the lower bounds that the callers set.
    if (asset == catalogue.assets.end())
        return 0;
    const auto parts = ReadModel(*files::Read(content / "packages" / asset->package));
    const auto part = std::ranges::find(parts, name, &ModelPart::name);
    // Forward is -Z and the model is in metres, so the front is the smallest z with its sign
    // turned: -0.097 gives 97.
    return part == parts.end() ? 0 : -part->mesh->LocalBounds().min.z * 1000;
}

TEST(ContentBuild, AMuscleRisesOverTheLungsButTheBowelGivesWayToIt) {
    TemporaryFolder folder;
    fs::copy(SmallBody(), folder / "data", fs::copy_options::recursive);
    // Two round bellies, 10 mm thick, whose centre lines run 3 mm inside the front of the right lung and 6 mm inside
    // the front of the liver, clear of the bones; left where they are, their fronts lie 89 and 105 mm forward.
    files::Replace(folder / "data/wall.txt", R"(= Musculus pectoralis major
side: both
en: Pectoralis major
ru: Большая грудная мышца
about.en: It draws the arm across the chest.
about.ru: Приводит руку к груди.
layers: muscle3
kinds: trunk
shape: belly (110, 1380, 84) (110, 1220, 84) 10 10

= Musculus rectus abdominis
en: Rectus abdominis
ru: Прямая мышца живота
about.en: It bends the trunk forward.
about.ru: Сгибает туловище вперёд.
layers: muscle3
kinds: trunk
shape: belly (-60, 1120, 100) (-60, 1040, 100) 10 10
)");
    BuildOptions options = OptionsFor(folder / "data", folder / "content");
    options.surfaces = MakeShapeSurfaces;
    const BuildResult result = BuildContent(options);
    ASSERT_THAT(result.faults, IsEmpty());
    ASSERT_EQ(result.outcome, BuildOutcome::Built);
    // The lung's front there lies 87 mm forward, so the muscle over it rises to about 97 mm.
    EXPECT_GT(FrontOf(folder / "content", "Musculus pectoralis major (r)"), 94);
    // The liver's front lies at 106 mm, so a muscle raised over it as over the lung would reach
    // 116. Staying between 100 and 108 shows that the muscle was left near its 105 and that the
    // organ gave way.
    EXPECT_LT(FrontOf(folder / "content", "Musculus rectus abdominis"), 108);
    EXPECT_GT(FrontOf(folder / "content", "Musculus rectus abdominis"), 100);
}

TEST(ContentBuild, GivesTheSameBytesForTheSameTables) {
    TemporaryFolder folder;
    BuildOptions first = OptionsFor(SmallBody(), folder / "one", true);
    first.pictures = true;
    ASSERT_EQ(BuildContent(first).outcome, BuildOutcome::Built);
    // The second build fills the cache, and the third meshes nothing: it takes the surfaces that the cache kept.
    BuildOptions cached = OptionsFor(SmallBody(), folder / "two", true);
    cached.pictures = true;
    cached.meshCache = folder / "meshes";
    ASSERT_EQ(BuildContent(cached).outcome, BuildOutcome::Built);
    // A new output folder, because in "two" the build would find nothing changed and do nothing.
    cached.output = folder / "three";
    std::vector<std::string> lines;
    // Set after the second build, so lines holds only what the third one says.
    cached.progress = [&](std::string_view line) { lines.emplace_back(line); };
    ASSERT_EQ(BuildContent(cached).outcome, BuildOutcome::Built);
    EXPECT_THAT(lines, Contains("47 surfaces were kept from the last build"));
    EXPECT_THAT(lines, Contains("occlusion of 0 surfaces cast, 47 kept from the last build"));

    const auto one = Contents(folder / "one");
    for (const char* other : {"two", "three"}) {
        const auto contents = Contents(folder / other);
        // With the counts equal, a match for each file of the first build leaves no room for extra
        // ones. The bytes are compared inside EXPECT_TRUE, so a failure names the file and does
        // not print its contents.
        ASSERT_EQ(one.size(), contents.size());
        for (const auto& [file, bytes] : one)
            EXPECT_TRUE(contents.at(file) == bytes) << other << " " << file;
    }
}

TEST(ContentBuild, BuildsAfterAChangeWhatABuildFromNothingBuilds) {
    TemporaryFolder folder;
    fs::copy(SmallBody(), folder / "data", fs::copy_options::recursive);
    BuildOptions kept = OptionsFor(folder / "data", folder / "kept/content");
    // The cache lies beside the content folder and not in it, so Contents compares only what the
    // build delivers.
    kept.meshCache = folder / "kept/meshes";
    ASSERT_EQ(BuildContent(kept).outcome, BuildOutcome::Built);
    // A thicker humerus: its surface, those that lie over it, the shade it casts, its cuts and its pins change.
    const std::string skeleton = *files::Read(folder / "data/skeleton.txt");
    // The radius goes from 12 to 15 mm. Were the old text no longer in the table, nothing would
    // change and the build below would answer UpToDate, which its ASSERT does not accept.
    files::Replace(folder / "data/skeleton.txt",
                   text::Replace(skeleton, "humerus.head humerus.condyles 12", "humerus.head humerus.condyles 15"));
    std::vector<std::string> lines;
    kept.progress = [&](std::string_view line) { lines.emplace_back(line); };
    ASSERT_EQ(BuildContent(kept).outcome, BuildOutcome::Built);
    // What lies away from the arm is kept.
    const auto keptLine = std::ranges::find_if(
        lines, [](const std::string& line) { return line.ends_with(" surfaces were kept from the last build"); });
    ASSERT_NE(keptLine, lines.end());
    // stoi reads the number at the start of the line and stops at the space. Of the 47 surfaces
    // more than 20 must be kept, but not all, since the humerus at least is new.
    EXPECT_GT(std::stoi(*keptLine), 20);
    EXPECT_LT(std::stoi(*keptLine), 47);

    // No cache and no earlier output: its files are the measure for both builds that start from
    // kept surfaces.
    const BuildOptions fresh = OptionsFor(folder / "data", folder / "fresh/content");
    ASSERT_EQ(BuildContent(fresh).outcome, BuildOutcome::Built);
    const auto expected = Contents(folder / "fresh/content");
    EXPECT_TRUE(Contents(folder / "kept/content") == expected);

    // Damaged finished surfaces are finished again from the surfaces that were kept, to the same bytes.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "kept/meshes/finished"))
        files::Replace(entry.path(), files::Read(entry.path())->substr(0, 40));
    // A new output folder makes the build run although the tables are the same. The cut files are
    // those in "finished"; the surfaces from before that step are whole, so all 47 still count as
    // kept.
    kept.output = folder / "again/content";
    lines.clear();
    ASSERT_EQ(BuildContent(kept).outcome, BuildOutcome::Built);
    EXPECT_THAT(lines, Contains("47 surfaces were kept from the last build"));
    EXPECT_TRUE(Contents(folder / "again/content") == expected);
}

TEST(ContentBuild, WhatALessonNamesIsWhatTheProgramLoadsForIt) {
    TemporaryFolder folder;
    fs::copy(SmallBody(), folder / "data", fs::copy_options::recursive);
    // The build and the resolver below are both given this file, so "@leg" stands for the same two
    // bones in the two of them.
    files::Replace(folder / "assets" / markup::kPartGroupsPath,
                   R"json({"groups": [{"name": "@leg", "patterns": ["Femur (r)", "Tibia (r)"]}]})json");
    // The links cover a list with a landmark in it, a group with options and a bare label; the
    // "shows" line adds two wildcard patterns.
    const std::string text = "title: T\n\n[A](<Radius (r); Humerus (r)_Caput humeri>) [B](<~@leg|spotlight>) "
                             "[C](<bone_head>)\n";
    files::Replace(folder / "data/lessons/bone-upper-limb.lesson",
                   "id: bone-upper-limb\nshows: Musculus b_(r)*; Scapula*\n== ru\n" + text + "== en\n" + text);
    BuildOptions options = OptionsFor(folder / "data", folder / "content");
    options.partGroups = folder / "assets" / markup::kPartGroupsPath;
    const BuildResult result = BuildContent(options);
    ASSERT_THAT(result.faults, IsEmpty());
    const auto document = Table<ContentDocument>(folder / "content", "documents/en.json");
    ASSERT_TRUE(document.items && document.items->size() == 1);

    // The program's reading of the item's patterns, on the structures that the build wrote.
    const auto table = [&](std::string_view path) { return files::Read(folder / "content" / path).value_or(""); };
    const StructureCatalog structures(table(kNamesTablePath), table(kDetailsTablePath), table(kPosesTablePath));
    const Resources resources({folder / "assets"});
    struct : ILogService {
        void Log(LogLevel, std::string_view, std::source_location) override {}
    } log;
    PartGroupResolver groups(structures, resources, log);
    std::vector<std::string> loaded = groups.ResolvePatterns(document.items->front().partPatterns);
    std::ranges::sort(loaded);
    // The landmark brings its host, Humerus (r); "@leg" the femur and the tibia; bone_head two
    // skull bones and the vertebra; "Musculus b_(r)*" two right muscles, and "Scapula*" both
    // shoulder blades. With Radius (r) that makes eleven. The list is sorted first, so the order
    // of resolving does not matter.
    EXPECT_THAT(loaded, testing::ElementsAre("Femur (r)", "Humerus (r)", "Mandibula", "Musculus biceps brachii (r)",
                                             "Musculus brachialis (r)", "Os frontale", "Radius (r)", "Scapula (l)",
                                             "Scapula (r)", "Tibia (r)", "Vertebra cervicalis"));
}

TEST(ContentBuild, DoesNothingWhenNothingChangedAndKeepsTheContentWhenRefused) {
    TemporaryFolder folder;
    fs::copy(SmallBody(), folder / "data", fs::copy_options::recursive);
    const fs::path output = folder / "build/content";
    ASSERT_EQ(BuildContent(OptionsFor(folder / "data", output)).outcome, BuildOutcome::Built);
    // A build that did anything would swap this out.
    files::Replace(output / "untouched", "");
    EXPECT_EQ(BuildContent(OptionsFor(folder / "data", output)).outcome, BuildOutcome::UpToDate);

    // The entry has an English name but no Russian one. The fault names the table and the line on
    // which the entry begins.
    files::Replace(folder / "data/extra.txt", "= Os novum\nen: New bone\n");
    const BuildResult refused = BuildContent(OptionsFor(folder / "data", output));
    EXPECT_EQ(refused.outcome, BuildOutcome::Refused);
    EXPECT_THAT(refused.faults, Contains(HasSubstr("data/extra.txt:1: 'Os novum' lacks 'ru'")));
    fs::remove(folder / "data/extra.txt");
    // With the bad table gone there is nothing to do: the refusal changed neither the content nor
    // the record of what it was built from.
    EXPECT_EQ(BuildContent(OptionsFor(folder / "data", output)).outcome, BuildOutcome::UpToDate);
    EXPECT_TRUE(fs::exists(output / "untouched"));

    const std::string organs = *files::Read(folder / "data/organs.txt");
    // A change of wording is enough for a rebuild, and the output folder is replaced as a whole,
    // which takes the untouched file with it.
    files::Replace(folder / "data/organs.txt", text::Replace(organs, "The largest gland", "The biggest gland"));
    EXPECT_EQ(BuildContent(OptionsFor(folder / "data", output)).outcome, BuildOutcome::Built);
    EXPECT_FALSE(fs::exists(output / "untouched"));
    EXPECT_THAT(*files::Read(output / kNamesTablePath), HasSubstr("The biggest gland"));
    // So does another build of the tool.
    files::Replace(output / "untouched", "");
    BuildOptions rebuiltTool = OptionsFor(folder / "data", output);
    rebuiltTool.toolIdentity = "another";
    // This build fills the cache; it is the next one, under a third identity, that finds its
    // surfaces there.
    rebuiltTool.meshCache = folder / "build/.content-meshes";
    std::vector<std::string> said;
    rebuiltTool.progress = [&](std::string_view line) { said.emplace_back(line); };
    EXPECT_EQ(BuildContent(rebuiltTool).outcome, BuildOutcome::Built);
    EXPECT_FALSE(fs::exists(output / "untouched"));
    // Yet it keeps the surfaces it made before, which do not depend on the rest of the tool.
    rebuiltTool.toolIdentity = "a third";
    said.clear();
    EXPECT_EQ(BuildContent(rebuiltTool).outcome, BuildOutcome::Built);
    EXPECT_THAT(said, Contains(testing::EndsWith("surfaces were kept from the last build")));
    EXPECT_THAT(said, Not(Contains(HasSubstr("slow to mesh"))));
    // The cache lies in the folder that is counted next, so it has to go first.
    fs::remove_all(folder / "build/.content-meshes");
    // Nothing is left beside the content.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "build"), fs::directory_iterator()), 1);
}

// Stand-in surfaces that leave the upper half of a shape of radius 13 open, a hole of 64 edges, too large to close.
struct OpenSurfaces : TestSurfaces {
    SurfaceMesh BuildSurface(const std::vector<Primitive>& primitives, BodySide side,
                             const SurfaceField* beneath) const override {
        // A first number of 13 marks the shape to leave open; the rest go to TestSurfaces. front()
        // is taken without a check, so the primitives and their numbers must not be empty.
        if (primitives.front().numbers.front() != 13)
            return TestSurfaces::BuildSurface(primitives, side, beneath);
        const Vec3 middle = World(primitives.front().points.front(), side);
        const auto ball = Ball(middle, 0.013f, 32);
        // The vertices of both halves are copied, so the ball's indices stay valid without
        // renumbering.
        SurfaceMesh open{ball->Vertices(), {}};
        const std::vector<std::uint32_t>& indices = ball->Levels().front().indices;
        // A triangle stays when all three corners are at or below the centre's height, which
        // leaves the lower half with its edge on the equator. The 1e-6, a thousandth of a
        // millimetre, keeps corners on the equator from being lost to rounding.
        for (std::size_t corner = 0; corner < indices.size(); corner += 3)
            if (std::ranges::all_of(std::span(indices).subspan(corner, 3),
                                    [&](std::uint32_t at) { return open.vertices[at].position.y <= middle.y + 1e-6f; }))
                open.indices.insert(open.indices.end(), indices.begin() + corner, indices.begin() + corner + 3);
        return open;
    }
};

TEST(ContentBuild, RefusesASurfaceWithAHoleAndSaysWhereItIs) {
    TemporaryFolder folder;
    fs::copy(SmallBody(), folder / "data", fs::copy_options::recursive);
    const fs::path output = folder / "content";
    ASSERT_EQ(BuildContent(OptionsFor(folder / "data", output)).outcome, BuildOutcome::Built);
    const auto built = Contents(output);
    // The 13 that ends the shape is what OpenSurfaces looks for. The hole's rim circles the
    // centre, so the fault gives its place as the shape's own (100, 1000, 50).
    files::Replace(folder / "data/open.txt", R"(= Os apertum
side: both
en: Open bone
ru: Открытая кость
about.en: Its surface is left open.
about.ru: Её поверхность открыта.
layers: bone
kinds: leg
shape: ellipsoid (100, 1000, 50) 13
)");
    BuildOptions options = OptionsFor(folder / "data", output);
    options.surfaces = [] { return std::make_unique<OpenSurfaces>(); };
    options.meshCache = folder / "meshes";
    // The second time from the surface that was kept finished, with what mending left wrong with it.
    for (int build = 0; build < 2; ++build) {
        const BuildResult refused = BuildContent(options);
        EXPECT_EQ(refused.outcome, BuildOutcome::Refused);
        // Named once, for the right side, with the place of the hole in the tables' axes; the content stays as it
        // was.
        EXPECT_THAT(refused.faults, testing::ElementsAre("data/open.txt:1: the surface of 'Os apertum' has a hole of "
                                                         "64 edges at (lat 100, sup 1000, ant 50) mm"));
        EXPECT_TRUE(Contents(output) == built);
    }
}

TEST(ContentBuild, LeavesTheContentWholeWhenTheBuildFails) {
    TemporaryFolder folder;
    const fs::path output = folder / "content";
    ASSERT_EQ(BuildContent(OptionsFor(SmallBody(), output)).outcome, BuildOutcome::Built);
    const auto built = Contents(output);
    BuildOptions failing = OptionsFor(SmallBody(), output);
    // The tables are as before, so this option gives the build something to do; one that was up to
    // date would never reach the surfaces.
    failing.speech = true;
    failing.surfaces = [] {
        struct Failing : TestSurfaces {
            SurfaceMesh BuildSurface(const std::vector<Primitive>&, BodySide, const SurfaceField*) const override {
                throw std::runtime_error("out of memory");
            }
        };
        return std::make_unique<Failing>();
    };
    // The exception leaves BuildContent as it is and does not become a Refused result.
    EXPECT_THROW(BuildContent(failing), std::runtime_error);
    EXPECT_TRUE(Contents(output) == built);
    // The content is the one entry left; half-written output beside it would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace soma::content
